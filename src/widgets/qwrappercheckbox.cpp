#include "widgets/qwrappercheckbox.h"

#include "widgets/fgpalette.h"
#include "widgets/sharedlook.h"
#include "widgets/wcheckbox.h"

#include <QHBoxLayout>
#include <QPushButton>

QWrapperCheckBox::QWrapperCheckBox(const QString& strText, bool bTextLeft, QColor textColor,
                                   QColor background, int nMargin, QWidget* pParent)
    : QWidget(pParent)
{
    setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
    m_pCheckBox = new WCheckBox(this);
    m_pCheckBox->setFixedSize(FgSizes::kCheckBoxBox);
    sharedlook::ApplyLook(m_pCheckBox, QStringLiteral("checkbox-") + QString::number(nMargin),
                          BoxStyleText(nMargin));
    m_pTextButton = new QPushButton(strText, this);
    m_pTextButton->setFixedHeight(FgSizes::kControlHeight);
    m_pTextButton->setFocusProxy(m_pCheckBox);
    m_pTextButton->setStyleSheet(CaptionStyleText(textColor, background, bTextLeft));

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pCheckBox, 0, Qt::AlignVCenter);
    pLayout->addWidget(m_pTextButton, 1, Qt::AlignVCenter);

    connect(m_pCheckBox, &QCheckBox::clicked, this, &QWrapperCheckBox::clicked);
    connect(m_pTextButton, &QPushButton::clicked, this, &QWrapperCheckBox::OnButtonClicked);
}

QString QWrapperCheckBox::BoxStyleText(int nMargin)
{
    return QStringLiteral("QCheckBox{\t\t\tmargin-left: ") + QString::number(nMargin) +
           QStringLiteral(
               "px;\t\t}QCheckBox::indicator{\t\t\twidth: 14px;\t\t\theight: 14px;\t\t\tmargin-top: 6px;"
               "\t\t\tmargin-bottom: 4px;\t\t\tmargin-right: 5px;\t\t\timage: "
               "url(:/Widget/checkbox_unchecked);"
               "\t\t\tborder: 0px;\t\t\tborder-radius: 2px;\t\t}"
               "QCheckBox::indicator:unchecked:focus{\t\t\timage: "
               "url(:/Widget/checkbox_unchecked_hover);\t\t}"
               "QCheckBox::indicator:unchecked:hover{\t\t\timage: "
               "url(:/Widget/checkbox_unchecked_hover);\t\t}"
               "QCheckBox::indicator:unchecked:pressed{\t\t\timage: "
               "url(:/Widget/checkbox_unchecked_hover);\t\t}"
               "QCheckBox::indicator:unchecked:disabled{\t\t\timage: "
               "url(:/Widget/checkbox_unchecked_disabled);\t\t}"
               "QCheckBox::indicator:checked:focus{\t\t\timage: url(:/Widget/checkbox_checked_hover);\t\t}"
               "QCheckBox::indicator:checked{\t\t\timage: url(:/Widget/checkbox_checked);\t\t}"
               "QCheckBox::indicator:checked:hover{\t\t\timage: url(:/Widget/checkbox_checked_hover);\t\t}"
               "QCheckBox::indicator:checked:pressed{\t\t\timage: url(:/Widget/checkbox_checked_hover);\t\t}"
               "QCheckBox::indicator:checked:disabled{\t\t\timage: "
               "url(:/Widget/checkbox_checked_disabled);\t\t}");
}

QString QWrapperCheckBox::CaptionStyleText(const QColor& textColor, const QColor& background, bool bTextLeft)
{
    return QStringLiteral("QPushButton{\t\t\tcolor: ") + textColor.name() +
           QStringLiteral(";\t\t\tbackground: ") + background.name() + QStringLiteral(";\t\t\ttext-align: ") +
           (bTextLeft ? QStringLiteral("left") : QStringLiteral("right")) +
           QStringLiteral(";\t\t\tpadding-left: 0px;\t\t\tpadding-top: 4px;\t\t\tborder: 0px;\t\t}"
                          "QPushButton:disabled{\t\t\tcolor: ") +
           FgPalette::kTextCool.name() + QStringLiteral(";\t\t}");
}

bool QWrapperCheckBox::IsChecked() const
{
    return m_pCheckBox->isChecked();
}

void QWrapperCheckBox::SetChecked(bool bChecked)
{
    m_pCheckBox->setChecked(bChecked);
}

QString QWrapperCheckBox::GetText() const
{
    return m_pTextButton->text();
}

void QWrapperCheckBox::OnButtonClicked()
{
    m_pCheckBox->setChecked(!m_pCheckBox->isChecked());
    emit clicked();
}
