#include "widgets/qwrappermsgbox.h"

#include "widgets/fgpalette.h"
#include "widgets/picturesize.h"

#include "widgets/csystembutton.h"
#include "core/framegatepresenter.h"
#include "widgets/qcustomdialog.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

QWrapperMsgBox::QWrapperMsgBox(int nType, const QString& strText, const QString& strOkText,
                               const QString& strCancelText, int nWidth, int nHeight, QWidget* pParent)
    : QDialog(pParent), m_nType(nType), m_strText(strText), m_nWidth(nWidth), m_nHeight(nHeight),
      m_notify(g_presenter, this)
{
    setObjectName(QStringLiteral("dialog_msgbox"));
    setFixedSize(nWidth, nHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    m_pTitleBar = new QWidget(this);
    m_pTitleBar->setAttribute(Qt::WA_StyledBackground, true);
    m_pTitleBar->setFixedHeight(30);
    m_pTitleBar->setStyleSheet(DialogTitleBarStyleText());
    auto* pTitleLayout = new QHBoxLayout(m_pTitleBar);
    pTitleLayout->setContentsMargins(16, 0, 8, 0);
    auto* pTitle = new QLabel(QStringLiteral("Framegate Utility"), m_pTitleBar);
    pTitle->setFixedHeight(FgSizes::kControlHeight);
    SetLabelStyle(pTitle, FgPalette::kTextBright, FgPalette::kEdge, 0, FgPalette::kEdge, 0, 0);
    auto* pClose = new CSystemButton(m_pTitleBar);
    pClose->setFixedSize(PictureSize(QStringLiteral(":/Widget/close")));
    pClose->setFocusPolicy(Qt::NoFocus);
    SetImageButtonStyle(pClose, QStringLiteral("close"));
    connect(pClose, &QPushButton::clicked, this, &QDialog::close);
    pTitleLayout->addWidget(pTitle);
    pTitleLayout->addStretch(0);
    pTitleLayout->addWidget(pClose);

    m_pBody = new QWidget(this);
    m_pBody->setAttribute(Qt::WA_StyledBackground, true);
    m_pBody->setStyleSheet(MessageBodyStyleText());
    m_pBody->setFixedHeight(qMax(0, nHeight - 90));
    auto* pIcon = new QLabel(m_pBody);
    pIcon->setPixmap(QPixmap(QStringLiteral(":/Widget/msg_warning")));
    pIcon->setGeometry(30, 25, 41, 90);
    m_pMessage = new QLabel(m_pBody);
    m_pMessage->setTextFormat(Qt::RichText);
    m_pMessage->setText(QStringLiteral("<p style='line-height: 18px'>") + strText + QStringLiteral("</p>"));
    m_pMessage->setGeometry(80, 25, nWidth - 160, 90);
    m_pMessage->setWordWrap(true);
    m_pMessage->setAlignment(Qt::AlignVCenter);
    SetLabelStyle(m_pMessage, FgPalette::kTextBright, FgPalette::kDialog, 0, FgPalette::kEdge, 0, 0);

    m_pFooter = new QWidget(this);
    m_pFooter->setAttribute(Qt::WA_StyledBackground, true);
    m_pFooter->setFixedHeight(60);
    m_pFooter->setStyleSheet(MessageFooterStyleText());
    auto* pFooterLayout = new QHBoxLayout(m_pFooter);
    pFooterLayout->setSpacing(36);
    pFooterLayout->setContentsMargins(10, 0, 10, 30);
    pFooterLayout->addStretch(1);
    if (!strOkText.isEmpty())
    {
        m_pOkButton = new WPushButton(strOkText, m_pFooter);
        m_pOkButton->setObjectName(QStringLiteral("btn_dialog"));
        m_pOkButton->setFixedSize(FgSizes::kDialogButton);
        m_pOkButton->setDefault(true);
        connect(m_pOkButton, &QPushButton::clicked, this, &QWrapperMsgBox::OnOKClicked);
        pFooterLayout->addWidget(m_pOkButton);
    }
    if (!strCancelText.isEmpty())
    {
        m_pCancelButton = new WPushButton(strCancelText, m_pFooter);
        m_pCancelButton->setObjectName(QStringLiteral("btn_dialog"));
        m_pCancelButton->setFixedSize(FgSizes::kDialogButton);
        connect(m_pCancelButton, &QPushButton::clicked, this, &QWrapperMsgBox::OnCancelClicked);
        pFooterLayout->addWidget(m_pCancelButton);
    }
    pFooterLayout->addStretch(1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTitleBar, 0);
    pLayout->addWidget(m_pBody, 0);
    pLayout->addWidget(m_pFooter, 0);

    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        connect(pScreen, &QScreen::logicalDotsPerInchChanged, this,
                [this](qreal dDpi) { OnDpiChanged(static_cast<int>(dDpi)); });

    m_notify.Attach();
    g_presenter.AddDialog(this);
    connect(this, &QWrapperMsgBox::signal_currentDeviceLost, this, &QWrapperMsgBox::OnCurrentDeviceLost2);
}

QWrapperMsgBox::QWrapperMsgBox(int nType, const QString& strText, const QString& strOkText, int nWidth,
                               int nHeight, QWidget* pParent)
    : QWrapperMsgBox(nType, strText, strOkText, QString(), nWidth, nHeight, pParent)
{
}

QWrapperMsgBox::~QWrapperMsgBox()
{
    g_presenter.RemoveDialog(this);
}

void QWrapperMsgBox::OnDeviceComeOrLost(bool)
{
    emit signal_currentDeviceLost();
}

void QWrapperMsgBox::OnOKClicked()
{
    m_nResult = RESULT_OK;
    accept();
}

void QWrapperMsgBox::OnCancelClicked()
{
    m_nResult = RESULT_CANCEL;
    reject();
}

void QWrapperMsgBox::OnCurrentDeviceLost2()
{
    const QString strName = objectName();
    // The loss notice itself, and the notice about a device that never made
    // it into the list, have nothing to do with the device that went.
    if (strName == QLatin1String("msgbox_device_lost") || strName == QLatin1String("msgbox_access_denied"))
        return;
    if (strName == QLatin1String("msgbox_firmware_download"))
    {
        accept();
        return;
    }
    close();
}

void QWrapperMsgBox::OnDpiChanged(int)
{
    updateGeometry();
    update();
    CentreDialogOnMainWindow(this);
}

void QWrapperMsgBox::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
    {
        const QPoint offset = pEvent->globalPos() - pos();
        m_nDragX = offset.x();
        m_nDragY = offset.y();
        if (QRect(0, 0, m_pTitleBar->width(), m_pTitleBar->height()).contains(offset))
            m_bDragging = true;
    }
    pEvent->ignore();
}

void QWrapperMsgBox::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bDragging)
        move(pEvent->globalPos() - QPoint(m_nDragX, m_nDragY));
    pEvent->ignore();
}

void QWrapperMsgBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
    pEvent->ignore();
}

void QWrapperMsgBox::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key())
    {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        break;
    default:
        break;
    }
}

void QWrapperMsgBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), 0, 0);
    painter.fillPath(path, FgPalette::kDialog);
}

void QWrapperMsgBox::showEvent(QShowEvent*)
{
    CentreDialogOnMainWindow(this);
}
