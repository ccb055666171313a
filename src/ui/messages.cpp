/*
 * Shows the program's message boxes, or hands notices and warnings to a Recorder instead. A
 * Recorder stores a pointer to itself in a property of its window. inform and warn both go through
 * show, which walks from the parent up its parent widgets. If it finds that property, it passes a
 * Shown to the recorder and opens no box. The question boxes always open modally, and status
 * writes to the status bar of the nearest main window.
 */
#include "ui/messages.h"
#include "core/hex.h"

#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

namespace Messages {

namespace {

// The property a window under test holds its recorder in.
constexpr char kRecorder[] = "quarvelMessageRecorder";

// The nearest recorder wins: it is the first widget, from parent upward, that holds the property.
// A null parent finds none.
const Recorder* recorderOver(QWidget* parent)
{
    for (QWidget* window = parent; window; window = window->parentWidget())
        if (const QVariant held = window->property(kRecorder); held.isValid())
            return static_cast<const Recorder*>(held.value<void*>());
    return nullptr;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details,
          const QString& everything = QString())
{
    if (const Recorder* recorder = recorderOver(parent)) {
        recorder->record(Shown{icon, AppTitle, text, details, everything});
        return;
    }
    QMessageBox box(icon, AppTitle, text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.setDetailedText(everything);
    box.exec();
}

} // namespace

Recorder::Recorder(QWidget* window, std::function<void(const Shown&)> record)
    : m_window(window), m_record(std::move(record))
{
    Q_ASSERT(window);
    // The pointer is stored untyped as void*; recorderOver casts it back to a Recorder.
    window->setProperty(kRecorder, QVariant::fromValue(static_cast<void*>(this)));
}

Recorder::~Recorder()
{
    // m_window is a QPointer, so if the window was destroyed first there is no property left to
    // clear.
    if (m_window)
        m_window->setProperty(kRecorder, QVariant());
}

void inform(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::NoIcon, text, QString());
}

void warn(QWidget* parent, const QString& text, const QString& details, const QString& everything)
{
    show(parent, QMessageBox::Warning, text, details, everything);
}

void beyondImage(QWidget* parent, const QString& what, qint64 first, qint64 last, qint64 size)
{
    warn(parent, QObject::tr("%1 cannot be shown.").arg(what),
         QObject::tr("Its bytes lie at %1 to %2, but the file is only %3 bytes long (it ends before %4).")
             .arg(::hex(first), ::hex(last))
             .arg(size)
             .arg(::hex(size)));
}

QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, AppTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec returns the standard button that was clicked; Escape counts as Cancel.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int ask(QWidget* parent, const QString& text, const QString& details, const QStringList& answers, bool answerFirst)
{
    QMessageBox box(QMessageBox::Question, AppTitle, text, QMessageBox::Cancel, parent);
    box.setInformativeText(details);
    QVector<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    // With no answers, Cancel is the default even when answerFirst is true.
    if (!buttons.isEmpty() && answerFirst)
        box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    else
        box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Cancel is not among the answer buttons, so indexOf gives -1 for it and for Escape.
    return int(buttons.indexOf(box.clickedButton()));
}

int choose(QWidget* parent, const QString& title, const QString& text, const QString& details,
           const QStringList& answers, int defaultAnswer, int escapeAnswer)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setInformativeText(details);
    QVector<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i)
        buttons.append(box.addButton(answers.at(i), i == escapeAnswer ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.at(defaultAnswer)));
    if (escapeAnswer >= 0 && escapeAnswer < buttons.size())
        box.setEscapeButton(buttons.at(escapeAnswer));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void status(QWidget* parent, const QString& text)
{
    QWidget* window = parent ? parent->window() : nullptr;
    // Climbs from the parent's window to each window that owns it. It stops at a main window, or
    // at a window with no parent. A dialog over the main window therefore reports to that main
    // window's bar.
    while (window && !qobject_cast<QMainWindow*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->statusBar()->showMessage(text, 10000);
}


} // namespace Messages
