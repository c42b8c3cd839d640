#include "widgets/qcustomdialog.h"

#include "widgets/fgpalette.h"
#include "widgets/picturesize.h"

#include "widgets/csystembutton.h"
#include "core/framegatepresenter.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/stylesheetbuilder.h"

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

void CentreDialogOnMainWindow(QWidget* pDialog)
{
    if (!g_pMainWindow || !pDialog)
        return;
    const QPoint pos = g_pMainWindow->pos();
    const QSize size = g_pMainWindow->size();
    pDialog->move(pos.x() + (size.width() - pDialog->width()) / 2,
                  pos.y() + (size.height() - pDialog->height()) / 2);
}

namespace
{
CSystemButton* MakeSystemButton(QWidget* pParent, const QString& strName)
{
    auto* pButton = new CSystemButton(pParent);
    pButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/") + strName));
    pButton->setFocusPolicy(Qt::NoFocus);
    SetImageButtonStyle(pButton, strName);
    return pButton;
}
} // namespace

QCustomDialog::QCustomDialog(QWidget* pParent, bool bCompactTitle, bool bMinimizeButton)
    : QDialog(pParent), m_notify(g_presenter, this)
{
    setObjectName(QStringLiteral("dialog_customdlg"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    m_pHeader = new QWidget(this);
    m_pHeader->setAttribute(Qt::WA_StyledBackground, true);
    m_pHeader->setStyleSheet(DialogTitleBarStyleText());
    CSystemButton* pClose = MakeSystemButton(m_pHeader, QStringLiteral("close"));
    connect(pClose, &QPushButton::clicked, this, &QDialog::close);

    if (!bCompactTitle)
    {
        m_pHeader->setFixedHeight(96);
        auto* pLayout = new QVBoxLayout(m_pHeader);
        pLayout->setSpacing(0);
        pLayout->setContentsMargins(0, 4, 4, 0);
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(0);
        pRow->setContentsMargins(0, 0, 0, 0);
        pRow->addStretch(1);
        pRow->addWidget(pClose, 0, Qt::AlignTop);
        pLayout->addLayout(pRow);
        auto* pLogo = new QLabel(m_pHeader);
        const QPixmap logo(QStringLiteral(":/Widget/logo2"));
        pLogo->setPixmap(logo);
        pLogo->setFixedSize(logo.size());
        pLogo->setStyleSheet(QStringLiteral("QLabel{border: none}"));
        pLayout->addWidget(pLogo, 0, Qt::AlignCenter);
        pLayout->addStretch(1);
    }
    else
    {
        m_pHeader->setFixedHeight(FgSizes::kTabHeight);
        auto* pLayout = new QHBoxLayout(m_pHeader);
        pLayout->setContentsMargins(16, 0, 8, 0);
        m_pTitleLabel = new QLabel(QStringLiteral("Framegate Utility"), m_pHeader);
        m_pTitleLabel->setFixedHeight(FgSizes::kControlHeight);
        SetLabelStyle(m_pTitleLabel, FgPalette::kTextBright, FgPalette::kEdge, 0, FgPalette::kEdge, 0, 0);
        pLayout->addWidget(m_pTitleLabel);
        pLayout->addStretch(0);
        if (bMinimizeButton)
        {
            pLayout->setSpacing(0);
            CSystemButton* pMin = MakeSystemButton(m_pHeader, QStringLiteral("min"));
            connect(pMin, &QPushButton::clicked, this, &QCustomDialog::sigMinimum);
            pLayout->addWidget(pMin);
        }
        pLayout->addWidget(pClose);
        m_pCloseButton = pClose;
    }

    m_pContentHolder = new QWidget(this);
    m_pContentHolder->setStyleSheet(QStringLiteral("QPushButton{\t\toutline: none;\t\t}"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pHeader, 0, Qt::AlignTop);
    pLayout->addWidget(m_pContentHolder, 1);

    // Linux has no settings-change message: follow the primary screen's DPI.
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        connect(pScreen, &QScreen::logicalDotsPerInchChanged, this,
                [this](qreal dDpi) { OnDpiChanged(static_cast<int>(dDpi)); });

    m_notify.Attach();
    g_presenter.AddDialog(this);
    connect(this, &QCustomDialog::currentDeviceLost, this, &QCustomDialog::OnCurrentDeviceLost2);
}

QCustomDialog::~QCustomDialog()
{
    g_presenter.RemoveDialog(this);
}

void QCustomDialog::SetContent(QWidget* pContent, const QString& strTitle)
{
    auto* pLayout = new QVBoxLayout(m_pContentHolder);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    if (pContent)
        pLayout->addWidget(pContent, 0);
    pLayout->addStretch(1);
    if (!strTitle.isEmpty() && m_pTitleLabel)
        m_pTitleLabel->setText(strTitle);
}

void QCustomDialog::SetCloseButtonEnabled(bool bEnabled)
{
    if (m_pCloseButton)
        m_pCloseButton->setEnabled(bEnabled);
}

void QCustomDialog::OnDeviceComeOrLost(bool)
{
    emit currentDeviceLost();
}

void QCustomDialog::OnInputSourceChanged(uint64_t)
{
    emit inputSourceChanged();
}

void QCustomDialog::OnCurrentDeviceLost2() {}

void QCustomDialog::OnDpiChanged(int)
{
    updateGeometry();
    update();
    CentreOnMainWindow();
}

void QCustomDialog::CentreOnMainWindow()
{
    CentreDialogOnMainWindow(this);
}

void QCustomDialog::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_nDragX = pEvent->pos().x();
    m_nDragY = pEvent->pos().y();
    const QRect header(m_pHeader->pos(), m_pHeader->size());
    if (header.contains(m_nDragX, m_nDragY - 6))
        m_bDragging = true;
}

void QCustomDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bDragging)
        move(pEvent->globalPos() - QPoint(m_nDragX, m_nDragY));
    pEvent->ignore();
}

void QCustomDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
    pEvent->ignore();
}

void QCustomDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Return and Enter do not reach a default button from here: only a
    // focused button acts on them.
    if (pEvent->key() == Qt::Key_Escape)
        reject();
}

void QCustomDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), 0, 0);
    painter.fillPath(path, FgPalette::kDialog);
}

void QCustomDialog::showEvent(QShowEvent*)
{
    CentreOnMainWindow();
}
