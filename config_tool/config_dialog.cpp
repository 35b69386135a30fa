/*
 * Builds the settings window over a model that is already loaded and keeps the two in step. The
 * constructor makes the groups through Build methods, which show the model's value in a control
 * first and connect its signal afterwards, so that later changes go back into the model. The two
 * lists go through a playlist editor instead: a button changes the editor, and ShowList then fills
 * the list box from it. Nothing is written to the files before SaveAndClose calls the model's
 * Save, so Exit drops the edits.
 */
#include "config_tool/config_dialog.h"

#include <string>

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "config_tool/about_box.h"
#include "config_tool/app_icon.h"
#include "config_tool/dialog_services.h"

namespace {

// Names and titles are bytes as the file system and the playlists hold them.
QString FromBytes(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
// The way back for a path from the chooser, in the same Qt file name coding as FromBytes.
std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Controls below a heading sit a little to the right of it.
constexpr int kIndent = 14;

}  // namespace

// Widgets are made without a parent here and in the Build methods; they come to belong to the
// dialog when their layouts are attached. The model, the chooser and the message box are kept by
// reference and must outlive the dialog.
TConfigDialog::TConfigDialog(TConfigModel& model, IFileChooser& chooser, IMessageBox& messages, QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser), messages_(messages) {
    setWindowTitle(kConfigCaption);
    setWindowIcon(VantoIcon());
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    // A single & marks the shortcut letter and && shows as one ampersand, so the button reads
    // "Save & Exit".
    auto* save = new QPushButton(tr("&Save && Exit"));
    save->setObjectName("saveButton");
    save->setDefault(true);
    auto* exit = new QPushButton(tr("E&xit"));
    exit->setObjectName("exitButton");
    // There is no system menu to extend here, so the about box has a button.
    auto* about = new QPushButton(tr("&About..."));
    about->setObjectName("aboutButton");
    connect(save, &QPushButton::clicked, this, &TConfigDialog::SaveAndClose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(about, &QPushButton::clicked, this, &TConfigDialog::ShowAboutBox);
    // The bindings are changed in the game, which checks each against the
    // others; the tool shows them.
    auto* controls = new QPushButton(tr("&Controls..."));
    controls->setObjectName("controlsButton");
    // ControlsText reads the settings file at each press, so the box shows the bindings the file
    // holds then.
    connect(controls, &QPushButton::clicked, this, [this] {
        messages_.Show(model_.ControlsText(), "Controls", TMessageButtons::Ok, TMessageIcon::Information);
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(exit);
    buttons->addWidget(controls);
    buttons->addStretch(1);
    buttons->addWidget(about);

    auto* whole = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(BuildVideoGroup());
    // With a stretch of 1 each, the levels and music columns share extra width, while the video
    // column keeps what it asks for.
    columns->addWidget(BuildLevelsGroup(), 1);
    columns->addWidget(BuildMusicGroup(), 1);
    columns->addLayout(buttons);
    whole->addLayout(columns, 1);
    whole->addWidget(BuildOnlineGroup());
}

QGroupBox* TConfigDialog::BuildOnlineGroup() {
    auto* group = new QGroupBox(tr("Online"));
    auto* layout = new QGridLayout(group);
    // Makes a text field bound to one string of the settings; the member pointer says which one.
    const auto line = [this](const char* name, std::string TToolSettings::*field, const QString& hint, int longest) {
        auto* edit = new QLineEdit(QString::fromStdString(model_.settings.*field));
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        edit->setMaxLength(longest);
        // field is captured by value because line has returned by the time the user types. The
        // model gets the text without the spaces at its ends, while the box still shows what was
        // typed, so an address of blanks alone counts as empty.
        connect(edit, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { model_.settings.*field = text.trimmed().toStdString(); });
        return edit;
    };
    auto* address = line("boardAddress", &TToolSettings::boardAddress,
                         tr("https://board.example.org:8080 (empty: no board, nothing is sent)"), 200);
    auto* name = line("playerName", &TToolSettings::playerName, tr("1 to 24 letters, digits, signs or spaces"), 24);
    auto* addressLabel = new QLabel(tr("&Board:"));
    addressLabel->setBuddy(address);
    auto* nameLabel = new QLabel(tr("Your &name there:"));
    nameLabel->setBuddy(name);
    layout->addWidget(addressLabel, 0, 0);
    layout->addWidget(address, 0, 1);
    layout->addWidget(nameLabel, 0, 2);
    layout->addWidget(name, 0, 3);
    // Row 1, from column 1, one row high and three columns wide.
    layout->addWidget(BuildCheckBox(tr("Send a new record as soon as it is kept"), "sendRecords", &TToolSettings::sendRecords),
                      1, 1, 1, 3);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(3, 1);
    return group;
}

QGroupBox* TConfigDialog::BuildVideoGroup() {
    // A reference to the live settings, not a copy: a signal connected before its control is set
    // could change the value about to be shown.
    const TToolSettings& s = model_.settings;
    auto* group = new QGroupBox(tr("Video"));
    auto* layout = new QVBoxLayout(group);

    auto* resolution = new QComboBox;
    resolution->setObjectName("resolution");
    for (const std::string& text : model_.Resolutions()) resolution->addItem(QString::fromStdString(text));
    // Adding the first item made it the current one, so the index is set after the items; -1, for
    // a size that is not in the list, clears the choice. If the signal were connected earlier,
    // filling the box would write index 0 into the model and the loaded choice would be lost.
    resolution->setCurrentIndex(s.resolution);
    connect(resolution, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { model_.settings.resolution = index; });
    auto* resolutionRow = new QHBoxLayout;
    resolutionRow->addWidget(new QLabel(tr("Resolution:")));
    resolutionRow->addWidget(resolution);
    resolutionRow->addStretch(1);
    layout->addLayout(resolutionRow);

    auto* colour = new QGroupBox(tr("Color"));
    auto* colour16 = new QRadioButton(tr("16"));
    colour16->setObjectName("colour16");
    auto* colour32 = new QRadioButton(tr("32"));
    colour32->setObjectName("colour32");
    (s.colour16 ? colour16 : colour32)->setChecked(true);
    // The two buttons share the colour group as parent, so turning one on turns the other off.
    // This signal therefore fires for both choices, and colour32 needs no connection.
    connect(colour16, &QRadioButton::toggled, this, [this](bool on) { model_.settings.colour16 = on; });
    auto* colourLayout = new QVBoxLayout(colour);
    colourLayout->addWidget(colour16);
    colourLayout->addWidget(colour32);
    auto* colourRow = new QHBoxLayout;
    colourRow->addSpacing(kIndent);
    colourRow->addWidget(colour);
    colourRow->addStretch(1);
    layout->addLayout(colourRow);

    auto* checks = new QVBoxLayout;
    checks->setContentsMargins(kIndent, 0, 0, 0);
    checks->addWidget(BuildCheckBox(tr("Fullscreen"), "fullscreen", &TToolSettings::fullscreen));
    checks->addWidget(BuildCheckBox(tr("Texture Compress"), "texcomp", &TToolSettings::texcomp));
    checks->addWidget(BuildCheckBox(tr("Show FPS"), "showFps", &TToolSettings::showFps));
    checks->addWidget(BuildCheckBox(tr("Limit FPS to 60"), "fpsLimit", &TToolSettings::fpsLimit));
    checks->addWidget(BuildCheckBox(tr("VSync"), "vsync", &TToolSettings::vsync));
    checks->addWidget(BuildCheckBox(tr("VBO"), "vbo", &TToolSettings::vbo));
    layout->addLayout(checks);

    layout->addWidget(new QLabel(tr("Anisotropic filter:")));
    auto* aniso = new QSlider(Qt::Horizontal);
    aniso->setObjectName("anisoFilter");
    // A position is an index into kAnisoLevels, not the filter value itself; the labels below must
    // keep the order and number of that array.
    aniso->setRange(0, static_cast<int>(TConfigModel::kAnisoLevels.size()) - 1);
    aniso->setPageStep(1);
    aniso->setTickPosition(QSlider::TicksBelow);
    aniso->setTickInterval(1);
    aniso->setValue(s.anisoPosition);
    connect(aniso, &QSlider::valueChanged, this, [this](int position) { model_.settings.anisoPosition = position; });
    auto* anisoLabels = new QHBoxLayout;
    const char* const labels[] = {"OFF", "2x", "4x", "8x", "16x"};
    for (const char* text : labels) {
        // A stretch goes between labels but not before the first, so the first and the last sit at
        // the slider's two ends.
        if (anisoLabels->count() > 0) anisoLabels->addStretch(1);
        anisoLabels->addWidget(new QLabel(tr(text)));
    }
    auto* anisoBlock = new QVBoxLayout;
    anisoBlock->setContentsMargins(kIndent, 0, 0, 0);
    anisoBlock->setSpacing(0);
    anisoBlock->addWidget(aniso);
    anisoBlock->addLayout(anisoLabels);
    layout->addLayout(anisoBlock);

    layout->addStretch(1);
    return group;
}

// Ties a check box to one bool of the settings. The state is set before the signal is connected,
// so building the box writes nothing to the model.
QCheckBox* TConfigDialog::BuildCheckBox(const QString& text, const char* name, bool TToolSettings::*field) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setChecked(model_.settings.*field);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { model_.settings.*field = on; });
    return box;
}

// The same binding as BuildCheckBox, for an int from 0 to kMaxVolume. ReadSettings has already
// clamped the volumes to that range, so the slider and the model start out equal.
QSlider* TConfigDialog::BuildVolumeSlider(const char* name, int TToolSettings::*field) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(0, TConfigModel::kMaxVolume);
    slider->setValue(model_.settings.*field);
    connect(slider, &QSlider::valueChanged, this, [this, field](int value) { model_.settings.*field = value; });
    return slider;
}

QGroupBox* TConfigDialog::BuildLevelsGroup() {
    auto* group = new QGroupBox(tr("Levels"));
    // levels_ is kept because AddLevel later finds the list box through it.
    levels_ = BuildListControls(tr("LevelList"), "level", tr("Add &Level"), tr("Del L&evel"));
    ConnectList(levels_, model_.levels, &TConfigDialog::AddLevel);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(levels_.group);
    return group;
}

QGroupBox* TConfigDialog::BuildMusicGroup() {
    auto* group = new QGroupBox(tr("Music"));

    auto* volume = new QGroupBox(tr("Volume"));
    auto* volumeLayout = new QGridLayout(volume);
    volumeLayout->addWidget(BuildCheckBox(tr("Music"), "music", &TToolSettings::music), 0, 0);
    volumeLayout->addWidget(BuildVolumeSlider("musicVolume", &TToolSettings::musicVolume), 0, 1);
    volumeLayout->addWidget(BuildCheckBox(tr("Effects"), "effects", &TToolSettings::effects), 1, 0);
    volumeLayout->addWidget(BuildVolumeSlider("effectVolume", &TToolSettings::effectVolume), 1, 1);
    volumeLayout->setColumnStretch(1, 1);

    tracks_ = BuildListControls(tr("PlayList"), "track", tr("Add &Track"), tr("Del T&rack"));
    ConnectList(tracks_, model_.tracks, &TConfigDialog::AddTrack);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(volume);
    layout->addWidget(tracks_.group, 1);
    return group;
}

// Builds the parts of one list without tying them to data; ConnectList does that afterwards. The
// object names grow from the text in what: "level" gives levelList, levelUp, levelDown, addLevel
// and deleteLevel. The widgets belong to the group by way of its layout, so the struct holds plain
// pointers that are valid while the group lives.
TConfigDialog::TListControls TConfigDialog::BuildListControls(const QString& title, const QString& what,
                                                              const QString& addText, const QString& deleteText) {
    TListControls c;
    c.group = new QGroupBox(title);
    c.list = new QListWidget;
    c.list->setObjectName(what + "List");
    c.list->setSelectionMode(QAbstractItemView::SingleSelection);
    c.list->setMinimumSize(200, 300);

    c.up = new QToolButton;
    c.up->setObjectName(what + "Up");
    c.up->setArrowType(Qt::UpArrow);
    c.up->setToolTip(tr("Move the selected %1 up").arg(what));
    c.down = new QToolButton;
    c.down->setObjectName(what + "Down");
    c.down->setArrowType(Qt::DownArrow);
    c.down->setToolTip(tr("Move the selected %1 down").arg(what));
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(c.up);
    arrows->addWidget(c.down);
    arrows->addStretch(1);

    c.add = new QPushButton(addText);
    // Raises the first letter: "track" splits into "t" and "rack" and gives addTrack.
    c.add->setObjectName("add" + what.left(1).toUpper() + what.mid(1));
    c.remove = new QPushButton(deleteText);
    c.remove->setObjectName("delete" + what.left(1).toUpper() + what.mid(1));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.remove);
    buttons->addStretch(1);
    buttons->addWidget(c.add);

    auto* layout = new QGridLayout(c.group);
    layout->addWidget(c.list, 0, 0);
    layout->addLayout(arrows, 0, 1);
    layout->addLayout(buttons, 1, 0);
    layout->setRowStretch(0, 1);
    return c;
}

// Ties a list box and its buttons to one editor, which is captured by reference and is a member of
// the model. Rows and entries match one to one, so a row number serves as an index in the editor.
// The add method differs between the lists and comes in as a member pointer.
void TConfigDialog::ConnectList(const TListControls& controls, TPlaylistEditor& editor, void (TConfigDialog::*add)()) {
    QListWidget* list = controls.list;
    ShowList(list, editor);
    // The row is -1 when the box has no current row, which Select takes as no selection.
    connect(list, &QListWidget::currentRowChanged, this, [&editor](int row) { editor.Select(row); });
    connect(controls.add, &QPushButton::clicked, this, add);
    // The editor acts on its own selection, which the connection above keeps in step; the box is
    // then filled again from the result.
    connect(controls.remove, &QPushButton::clicked, this, [list, &editor] {
        editor.DeleteSelected();
        ShowList(list, editor);
    });
    connect(controls.up, &QToolButton::clicked, this, [list, &editor] {
        editor.MoveSelectedUp();
        ShowList(list, editor);
    });
    connect(controls.down, &QToolButton::clicked, this, [list, &editor] {
        editor.MoveSelectedDown();
        ShowList(list, editor);
    });
}

void TConfigDialog::ShowList(QListWidget* list, const TPlaylistEditor& editor) {
    // Clearing the box makes it report that no row is current, and the connection made in
    // ConnectList would pass that -1 to the editor, so the selection would be gone before it is
    // read below. With the signals blocked the editor keeps its selection and the box follows it.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TPlaylistEntry& entry : editor.Entries()) {
        // Made with the list as its parent, the item is appended to it and owned by it, and the
        // next clear() deletes it.
        auto* item = new QListWidgetItem(FromBytes(entry.title), list);
        item->setToolTip(FromBytes(entry.path));
    }
    list->setCurrentRow(editor.Selected());
}

void TConfigDialog::AddLevel() {
    const QString chosen =
        chooser_.ChooseFile(this, tr("Level file choosing"), tr("Levels (*.DME *.dme)"));
    if (chosen.isEmpty()) {
        // After a cancelled choice the selection still goes to the last entry, just as it does
        // after a file was chosen.
        model_.levels.SelectLast();
    } else {
        ReportRefusedFile(model_.AddLevel(ToBytes(chosen)), chosen);
    }
    ShowList(levels_.list, model_.levels);
}

void TConfigDialog::AddTrack() {
    const QString chosen =
        chooser_.ChooseFile(this, tr("Track file choosing"), tr("mp3 (*.MP3 *.mp3);;ogg (*.OGG *.ogg)"));
    if (chosen.isEmpty()) {
        model_.tracks.SelectLast();
    } else {
        ReportRefusedFile(model_.AddTrack(ToBytes(chosen)), chosen);
    }
    ShowList(tracks_.list, model_.tracks);
}

void TConfigDialog::ReportRefusedFile(TAddResult result, const QString& chosenFile) {
    if (result == TAddResult::Added) return;
    messages_.Show(DescribeRefusedFile(result, ToBytes(chosenFile)), kConfigCaption, TMessageButtons::Ok,
                   TMessageIcon::Exclamation);
}

// Checks the online fields first and writes nothing while they are wrong, since Save makes no such
// check itself. The dialog closes only when Save returns no failures.
void TConfigDialog::SaveAndClose() {
    const std::string online = model_.OnlineProblem();
    if (!online.empty()) {
        messages_.Show(online, kConfigCaption, TMessageButtons::Ok, TMessageIcon::Exclamation);
        return;
    }
    // Save tries each file on its own, so some may be written already when another fails.
    const std::vector<std::string> failed = model_.Save();
    if (failed.empty()) {
        accept();
        return;
    }
    // Closing now would lose the changes without a word; the dialog stays
    // open so they can be saved again once the cause is mended.
    messages_.Show(DescribeFailedSave(failed), kConfigCaption, TMessageButtons::Ok, TMessageIcon::Error);
}

void TConfigDialog::TellWhatSavingWillNotKeep() {
    const std::string text = DescribeLoadNotes(model_.LoadNotes());
    // An empty text means that loading left nothing to tell, and no box appears.
    if (!text.empty()) messages_.Show(text, kConfigCaption, TMessageButtons::Ok, TMessageIcon::Exclamation);
}

void TConfigDialog::ShowAboutBox() {
    // exec returns only when the box is closed, so the box can live on the stack.
    TAboutBox about(this);
    about.exec();
}
