// The "V.A.N.T.O Config" dialog: the Video, Levels and Music columns and the
// buttons on the right. Every control writes straight into the model; the
// model alone reads and writes the files.
#pragma once

#include <QDialog>

#include "config_tool/config_model.h"

class IFileChooser;
class IMessageBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

class TConfigDialog final : public QDialog {
    Q_OBJECT

public:
    // The model is loaded already; the dialog shows it and edits it in place.
    TConfigDialog(TConfigModel& model, IFileChooser& chooser, IMessageBox& messages, QWidget* parent = nullptr);

    // Says, when there is any, what a save would not keep of the files as
    // they are (the model's load notes); called before the dialog is shown.
    void TellWhatSavingWillNotKeep();

private:
    // A list box with its move arrows and its add and delete buttons.
    struct TListControls {
        QGroupBox* group = nullptr;
        QListWidget* list = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
    };

    QGroupBox* BuildVideoGroup();
    QGroupBox* BuildOnlineGroup();
    QGroupBox* BuildLevelsGroup();
    QGroupBox* BuildMusicGroup();
    TListControls BuildListControls(const QString& title, const QString& what, const QString& addText,
                                    const QString& deleteText);
    QCheckBox* BuildCheckBox(const QString& text, const char* name, bool TToolSettings::*field);
    QSlider* BuildVolumeSlider(const char* name, int TToolSettings::*field);
    void ConnectList(const TListControls& controls, TPlaylistEditor& editor, void (TConfigDialog::*add)());

    void AddLevel();
    void AddTrack();
    void ReportRefusedFile(TAddResult result, const QString& chosenFile);
    void SaveAndClose();
    void ShowAboutBox();

    static void ShowList(QListWidget* list, const TPlaylistEditor& editor);

    TConfigModel& model_;
    IFileChooser& chooser_;
    IMessageBox& messages_;
    TListControls levels_;
    TListControls tracks_;
};
