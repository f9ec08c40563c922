#pragma once

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>

#include "settings/settings_form.hpp"

namespace vellicord {

// Small builders for the configuration dialog's controls, each named after
// its documented control so it can be found by name.
QCheckBox* NewCheckBox(const char* name, const QString& caption);
QLineEdit* NewLineEdit(const char* name);
QPushButton* NewButton(const char* name, const QString& caption, const QString& toolTip = {});
// A read-only, scrolling text of help paragraphs.
QPlainTextEdit* NewHelpText(const char* name, const QString& text);

// "Add" and "Remove" side by side at the right of a row.
QHBoxLayout* NewButtonRow(QPushButton* add, QPushButton* remove);
// A list's entry editor: labelled fields one under the other, then the buttons.
QWidget* NewEntryEditor(std::initializer_list<std::pair<QString, QWidget*>> fields,
                        QPushButton* add, QPushButton* remove);

// Puts a tab's controls on the left and its help text, if any, on the right.
void LayOutTab(QWidget* tab, QLayout* controls, QWidget* help = nullptr);

// A slider over `range`, shown under its label with its value beside it.
// The slider is named; `row` receives the widget that holds all three.
QSlider* NewSlider(const char* name, const QString& label, SliderRange range, QWidget*& row);

// Text boxes show stored bytes as UTF-8 text, and give the stored bytes back
// unchanged until the user edits them, so a value that is not UTF-8 survives
// a save untouched.
void ShowText(QLineEdit* box, const std::string& bytes);
std::string TextOf(const QLineEdit* box);
// Typed text as bytes (UTF-8).
std::string BytesOf(const QString& text);

}  // namespace vellicord
