/*
 * Saves the drawing as PNG or SVG, saves the session as a script, opens scripts and prints. The
 * dialog methods ask for a path, remember its folder and pass the path to SaveImageTo,
 * SaveSessionTo or the player; failures of saving and printing reach the user through message_.
 * Both saving paths end in WriteFileAtomically, which takes the actual writing as a callback.
 * Errors travel upwards as optional German texts, where an empty optional means success, and each
 * level puts its own sentence in front.
 */
#include "FileActions.h"

#include "Canvas.h"
#include "DrawingPainter.h"
#include "DrawingRecord.h"
#include "QuelmoU.h"
#include "ScriptPlayer.h"
#include "SvgWriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by LastFolder and RememberFolderOf; changing the key drops the folder users have stored.
const QString kFolderKey = u"Dateien/LetzterOrdner"_s;
// The dialog hands the chosen filter back as text, and SaveImageAs compares it with these
// constants, so the same strings must go into the dialog.
const QString kPngFilter = u"PNG-Bild (*.png)"_s;
const QString kSvgFilter = u"SVG-Vektorgrafik (*.svg)"_s;
const QString kScriptFilter = u"Quelmo-Skript (*.quelmo)"_s;
const QString kAnyFilter = u"Alle Dateien (*)"_s;

QString Named(const QString& path)
{
    return u"„"_s + QDir::toNativeSeparators(path) + u"“"_s;
}

bool IsSvgName(const QString& path)
{
    return path.endsWith(u".svg"_s, Qt::CaseInsensitive);
}

// Adds the suffix of the chosen file type where the name has none of its own.
QString WithSuffix(QString path, const QString& suffix)
{
    // "haus" becomes "haus.png" for the suffix "png", while "haus.svg" or "haus.v2" stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

}  // namespace

// The callback writes to the open device and returns true, or returns false after putting a reason
// into error. That reason appears in the message, so a callback that leaves it empty produces
// empty brackets.
std::optional<QString> WriteFileAtomically(const QString& path,
                                           const std::function<bool(QIODevice&, QString& error)>& write)
{
    const QFileInfo info(path);
    // Tested before opening, so that a folder of that name gets its own message instead of a
    // general one about creating files.
    if (info.isDir())
        return Named(path) + u" ist ein Ordner."_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // Opening has failed; looking at the folder tells a missing one from one in which no file
        // can be created.
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir())
            return u"Den Ordner "_s + Named(folder.filePath()) + u" gibt es nicht."_s;
        return u"Im Ordner "_s + Named(folder.filePath()) + u" kann keine Datei angelegt werden ("_s +
               file.errorString() + u")."_s;
    }
    QString error;
    if (!write(file, error)) {
        // Discards the temporary file, so an existing target keeps its old contents.
        file.cancelWriting();
        return u"Beim Schreiben von "_s + Named(path) + u" ist ein Fehler aufgetreten ("_s + error +
               u"); ist der Datenträger voll?"_s;
    }
    // The target is replaced at this point. Errors that show up when buffered data is flushed also
    // surface here, so a callback that returned true is not yet a saved file.
    if (!file.commit())
        return u"Beim Schreiben von "_s + Named(path) + u" ist ein Fehler aufgetreten ("_s + file.errorString() +
               u"); ist der Datenträger voll?"_s;
    return std::nullopt;
}

std::optional<QString> WritePngAtomically(const QString& path, const QImage& image)
{
    return WriteFileAtomically(path, [&image](QIODevice& device, QString& error) {
        // The format is named explicitly, so the file name has no say: a picture saved as
        // "bild.jpg" still holds PNG data.
        QImageWriter writer(&device, "png");
        if (writer.write(image))
            return true;
        error = writer.errorString();
        return false;
    });
}

std::optional<QString> WriteBytesAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, [&bytes](QIODevice& device, QString& error) {
        // A short write counts as a failure too, not just the -1 of an error; an empty array
        // passes, since 0 equals 0.
        if (device.write(bytes) == bytes.size())
            return true;
        error = device.errorString();
        return false;
    });
}

FileActions::FileActions(TForm1& form, std::function<void(const QString&)> message)
    : form_(form)
    , message_(std::move(message))
{
}

QString FileActions::LastFolder()
{
    const QString folder = QSettings().value(kFolderKey).toString();
    // The remembered folder may have been deleted or be on a drive that is gone; the dialogs then
    // start in the home folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

void FileActions::RememberFolderOf(const QString& file)
{
    QSettings().setValue(kFolderKey, QFileInfo(file).absolutePath());
}

bool FileActions::SvgPossible() const
{
    return form_.DrawingCanvas().Record().Complete();
}

std::optional<QString> FileActions::SaveImageTo(const QString& path) const
{
    const Canvas& canvas = form_.DrawingCanvas();
    std::optional<QString> failure;
    // The name decides the format, not the filter chosen in the dialog.
    if (IsSvgName(path)) {
        // Refused before any file is opened, so an existing SVG of that name is left alone.
        if (!canvas.Record().Complete())
            return u"Die Zeichnung ist zu detailreich für eine Vektordatei; sie kann nur als PNG-Bild "
                   u"gespeichert werden."_s;
        failure = WriteBytesAtomically(path, WriteSvg(canvas));
    } else {
        failure = WritePngAtomically(path, canvas.Image());
    }
    if (failure)
        return u"Das Bild kann nicht gespeichert werden.\n\n"_s + *failure;
    return std::nullopt;
}

std::optional<QString> FileActions::SaveSessionTo(const QString& path) const
{
    if (const std::optional<QString> failure = WriteBytesAtomically(path, form_.SessionScript().toUtf8()))
        return u"Die Sitzung kann nicht gespeichert werden.\n\n"_s + *failure;
    return std::nullopt;
}

bool FileActions::PrintTo(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page is measured in the printer's own pixels, so the rectangle follows the resolution
    // and paper chosen in the dialog.
    const QRectF page(0, 0, painter.device()->width(), painter.device()->height());
    PaintDrawing(painter, form_.DrawingCanvas(), page);
    return painter.end();
}

void FileActions::SaveImage()
{
    SaveImageAs(false);
}

void FileActions::SaveImageAs(bool svg)
{
    // In and out: it preselects the format for the dialog and afterwards holds the filter the user
    // picked.
    QString filter = svg ? kSvgFilter : kPngFilter;
    const QString suggestion = LastFolder() + (svg ? u"/zeichnung.svg"_s : u"/zeichnung.png"_s);
    QString path = QFileDialog::getSaveFileName(&form_, u"Bild speichern"_s, suggestion,
                                                kPngFilter + u";;"_s + kSvgFilter, &filter);
    if (path.isEmpty())
        return;
    // The filter matters just for a name without a suffix: "haus" with the SVG filter becomes
    // "haus.svg", but "haus.png" with that filter is saved as PNG.
    path = WithSuffix(path, filter == kSvgFilter ? u"svg"_s : u"png"_s);
    // Remembered before saving, so the next dialog opens there even if this save fails.
    RememberFolderOf(path);
    if (IsSvgName(path) && !SvgPossible()) {
        const auto answer = QMessageBox::question(
            &form_, TForm1::ApplicationTitle(),
            u"Die Zeichnung ist zu detailreich für eine Vektordatei.\n\nSoll sie stattdessen als PNG-Bild "
            u"gespeichert werden?"_s,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Starts over with a PNG suggestion and asks for a name again, because the name chosen so
        // far ends in ".svg".
        if (answer == QMessageBox::Yes)
            SaveImageAs(false);
        return;
    }
    if (const std::optional<QString> failure = SaveImageTo(path))
        message_(*failure);
}

void FileActions::SaveSession()
{
    QString path = QFileDialog::getSaveFileName(&form_, u"Sitzung als Skript speichern"_s,
                                                LastFolder() + u"/sitzung.quelmo"_s, kScriptFilter);
    if (path.isEmpty())
        return;
    path = WithSuffix(path, u"quelmo"_s);
    RememberFolderOf(path);
    if (const std::optional<QString> failure = SaveSessionTo(path))
        message_(*failure);
}

void FileActions::OpenScript()
{
    const QString path = QFileDialog::getOpenFileName(&form_, u"Skript öffnen"_s, LastFolder(),
                                                      kScriptFilter + u";;Quelmo-Programm (*.qprog);;"_s + kAnyFilter);
    if (path.isEmpty())
        return;
    RememberFolderOf(path);
    form_.Player().PlayFile(path);
}

void FileActions::Print()
{
    // Must outlive the dialog, which writes the user's choices into this object; PrintTo then
    // paints on it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"Quelmo-Zeichnung"_s);
    QPrintDialog dialog(&printer, &form_);
    dialog.setWindowTitle(u"Drucken"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintTo(printer))
        message_(u"Der Druck kann nicht beginnen: der Drucker oder die Datei ist nicht erreichbar."_s);
}
