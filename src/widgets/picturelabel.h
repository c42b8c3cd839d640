#pragma once
// A label that shows a resource picture, read (with ReadPixmap) only once the label
// is shown: a picture set and replaced while it is hidden, as the Info page's
// no-device picture is at the start when a device follows at once, is never read.

#include <QLabel>
#include <QString>

class PictureLabel : public QLabel
{
public:
    explicit PictureLabel(QWidget* pParent = nullptr);

    // Shows the picture at strPath: at once when the label is visible, else when it
    // is next shown.
    void SetPicture(const QString& strPath);
    QString PicturePath() const { return m_strPath; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QString m_strPath;
    bool m_bPending = false;
};
