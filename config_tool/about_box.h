// "About V.A.N.T.O Config": the game's icon, the tool's name and version, OK.
#pragma once

#include <QDialog>

class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
};
