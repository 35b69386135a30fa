// What the configuration dialog asks of the desktop: choosing a file and
// showing a message. The dialog receives both, so tests answer them without
// opening real file dialogs or blocking message boxes.
#pragma once

#include <string>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "shell/message_box.h"

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // The chosen file's full path, or an empty text when the user cancelled.
    // `filter` lists name filters in Qt's form, separated by ";;".
    virtual QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
};

class TQtFileChooser final : public IFileChooser {
public:
    QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
};

// Shown over whichever window of the tool is active.
class TQtMessageBox final : public IMessageBox {
public:
    TMessageAnswer Show(const std::string& text, const std::string& caption, TMessageButtons buttons,
                        TMessageIcon icon) override {
        QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                        buttons == TMessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        QApplication::activeWindow());
        const int answer = box.exec();
        if (buttons == TMessageButtons::Ok) return TMessageAnswer::Ok;
        return answer == QMessageBox::Yes ? TMessageAnswer::Yes : TMessageAnswer::No;
    }

private:
    static QMessageBox::Icon ToQtIcon(TMessageIcon icon) {
        switch (icon) {
            case TMessageIcon::Information: return QMessageBox::Information;
            case TMessageIcon::Exclamation: return QMessageBox::Warning;
            case TMessageIcon::Error: return QMessageBox::Critical;
            case TMessageIcon::Question: return QMessageBox::Question;
            case TMessageIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }
};
