/*
 * Builds a small dialog with an icon, a line of text and an OK button that closes it through
 * accept.
 */
#include "config_tool/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config_tool/app_icon.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About V.A.N.T.O Config"));

    auto* icon = new QLabel;
    icon->setObjectName("aboutIcon");
    icon->setPixmap(VantoIcon().pixmap(48, 48));
    auto* text = new QLabel(tr("V.A.N.T.O Config Version 1.0"));
    text->setObjectName("aboutText");
    auto* ok = new QPushButton(tr("OK"));
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* okColumn = new QVBoxLayout;
    okColumn->addWidget(ok);
    okColumn->addStretch(1);
    // Made on the dialog, this layout hands it the widgets created above without a parent.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addWidget(text, 1, Qt::AlignTop);
    layout->addSpacing(24);
    layout->addLayout(okColumn);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
