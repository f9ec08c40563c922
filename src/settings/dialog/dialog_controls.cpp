/*
 * Builders shared by the settings tabs. Each makes a Qt control, names it, sets common behaviour,
 * and leaves ownership to the layout or parent it is put in. ShowText and TextOf work as a pair
 * through a dynamic property on the line edit. That property holds the bytes last shown, so they
 * can be given back when the text has not changed.
 */
#include "settings/dialog/dialog_controls.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vellicord {

namespace {

// The name of the dynamic property that ShowText sets and TextOf reads.
constexpr const char* kLoadedBytes = "loadedBytes";

}  // namespace

QCheckBox* NewCheckBox(const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit* NewLineEdit(const char* name) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* NewButton(const char* name, const QString& caption, const QString& toolTip) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so pressing Enter in a dialog field does not press whichever button had
    // focus last.
    button->setAutoDefault(false);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

QHBoxLayout* NewButtonRow(QPushButton* add, QPushButton* remove) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    return buttons;
}

QWidget* NewEntryEditor(std::initializer_list<std::pair<QString, QWidget*>> fields,
                        QPushButton* add, QPushButton* remove) {
    auto* editor = new QWidget;
    auto* form = new QFormLayout(editor);
    // No margins, so the fields line up with the tab's other controls.
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, field] : fields)
        form->addRow(label, field);
    form->addRow(NewButtonRow(add, remove));
    return editor;
}

QPlainTextEdit* NewHelpText(const char* name, const QString& text) {
    auto* help = new QPlainTextEdit(text);
    help->setObjectName(QString::fromLatin1(name));
    help->setReadOnly(true);
    help->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Takes focus only on a click, so the Tab key skips the help text.
    help->setFocusPolicy(Qt::ClickFocus);
    return help;
}

void LayOutTab(QWidget* tab, QLayout* controls, QWidget* help) {
    auto* columns = new QHBoxLayout(tab);
    // The controls get two thirds of the width and the help text one third.
    columns->addLayout(controls, 2);
    if (help)
        columns->addWidget(help, 1);
}

QSlider* NewSlider(const char* name, const QString& label, SliderRange range, QWidget*& row) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(range.minimum, range.maximum);
    slider->setValue(range.defaultValue);
    // One step per page and a tick at every value, which suits small whole-number ranges.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    auto* value = new QLabel(QString::number(slider->value()));
    // Leaves room for three digits, so the label does not shift as the value grows.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is the connection's context, so the connection ends when the label is destroyed.
    QObject::connect(slider, &QSlider::valueChanged, value,
                     [value](int number) { value->setText(QString::number(number)); });

    row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(label));
    auto* line = new QHBoxLayout;
    line->addWidget(slider, 1);
    line->addWidget(value);
    column->addLayout(line);
    return slider;
}

void ShowText(QLineEdit* box, const std::string& bytes) {
    box->setText(QString::fromUtf8(bytes));
    box->setProperty(kLoadedBytes, QByteArray::fromStdString(bytes));
}

std::string TextOf(const QLineEdit* box) {
    // A box that was never given ShowText has no property, which reads as empty bytes.
    const QByteArray loaded = box->property(kLoadedBytes).toByteArray();
    // Stored bytes that are not valid UTF-8 are shown with replacement characters. Left unedited,
    // the text still equals that same decoding, so the original bytes come back and the
    // replacement characters do not.
    if (box->text() == QString::fromUtf8(loaded))
        return loaded.toStdString();
    return BytesOf(box->text());
}

std::string BytesOf(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace vellicord
