#include "widgets/picturelabel.h"

#include "widgets/readpixmap.h"

PictureLabel::PictureLabel(QWidget* pParent) : QLabel(pParent) {}

void PictureLabel::SetPicture(const QString& strPath)
{
    m_strPath = strPath;
    m_bPending = !isVisible();
    if (!m_bPending)
        setPixmap(ReadPixmap(strPath));
}

void PictureLabel::showEvent(QShowEvent* pEvent)
{
    // Shown before it first paints: the picture is in place for that paint.
    if (m_bPending)
    {
        m_bPending = false;
        setPixmap(ReadPixmap(m_strPath));
    }
    QLabel::showEvent(pEvent);
}
