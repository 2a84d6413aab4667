#include "FileActions.h"

#include "AtomicFile.h"
#include "Canvas.h"
#include "DrawingPainter.h"
#include "DrawingRecord.h"
#include "GermanTexts.h"
#include "ScriptPlayer.h"
#include "SvgWriter.h"
#include "Workbench.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFolderKey = u"Dateien/LetzterOrdner"_s;
const QString kPngFilter = u"PNG-Bild (*.png)"_s;
const QString kSvgFilter = u"SVG-Vektorgrafik (*.svg)"_s;
const QString kScriptFilter = u"Quelmo-Skript (*.quelmo)"_s;
const QString kAnyFilter = u"Alle Dateien (*)"_s;

bool IsSvgName(const QString& path)
{
    return path.endsWith(u".svg"_s, Qt::CaseInsensitive);
}

// Adds the suffix of the chosen file type where the name has none of its own.
QString WithSuffix(QString path, const QString& suffix)
{
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

}  // namespace

FileActions::FileActions(QWidget& window, Workbench& core, ScriptPlayer& player,
                         std::function<void(const QString&)> message)
    : window_(window)
    , core_(core)
    , player_(player)
    , message_(std::move(message))
{
}

QString FileActions::LastFolder()
{
    const QString folder = QSettings().value(kFolderKey).toString();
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
    return core_.DrawingCanvas().Record().Complete();
}

std::optional<QString> FileActions::SaveImageTo(const QString& path) const
{
    const Canvas& canvas = core_.DrawingCanvas();
    std::optional<QString> failure;
    if (IsSvgName(path)) {
        if (!canvas.Record().Complete())
            return u"Die Zeichnung ist zu detailreich für eine Vektordatei; sie kann nur als PNG-Bild "
                   u"gespeichert werden."_s;
        failure = WriteBytesAtomically(path, WriteSvg(canvas));
    } else {
        failure = WritePngAtomically(path, canvas.Image());
    }
    if (failure)
        return u"Das Bild kann nicht gespeichert werden.\n\n"_s + *failure;
    savedLines_ = core_.SessionLines();
    return std::nullopt;
}

std::optional<QString> FileActions::SaveSessionTo(const QString& path) const
{
    if (const std::optional<QString> failure = WriteBytesAtomically(path, core_.SessionScript().toUtf8()))
        return u"Die Sitzung kann nicht gespeichert werden.\n\n"_s + *failure;
    savedLines_ = core_.SessionLines();
    return std::nullopt;
}

bool FileActions::Unsaved() const
{
    return core_.SessionLines() != savedLines_;
}

void FileActions::MarkSaved()
{
    savedLines_ = core_.SessionLines();
}

bool FileActions::PrintTo(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page(0, 0, painter.device()->width(), painter.device()->height());
    PaintDrawing(painter, core_.DrawingCanvas(), page);
    return painter.end();
}

void FileActions::SaveImage()
{
    SaveImageAs(false, LastFolder() + u"/zeichnung.png"_s);
}

void FileActions::SaveImageAs(bool svg, const QString& suggestion)
{
    QString filter = svg ? kSvgFilter : kPngFilter;
    QString path = QFileDialog::getSaveFileName(&window_, u"Bild speichern"_s, suggestion,
                                                kPngFilter + u";;"_s + kSvgFilter, &filter);
    if (path.isEmpty())
        return;
    path = WithSuffix(path, filter == kSvgFilter ? u"svg"_s : u"png"_s);
    RememberFolderOf(path);
    if (IsSvgName(path) && !SvgPossible()) {
        const auto answer = QMessageBox::question(
            &window_, ApplicationTitle(),
            u"Die Zeichnung ist zu detailreich für eine Vektordatei.\n\nSoll sie stattdessen als PNG-Bild "
            u"gespeichert werden?"_s,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The name the user typed, as a PNG.
        const QFileInfo typed(path);
        if (answer == QMessageBox::Yes)
            SaveImageAs(false, typed.dir().filePath(typed.completeBaseName() + u".png"_s));
        return;
    }
    if (const std::optional<QString> failure = SaveImageTo(path))
        message_(*failure);
}

void FileActions::SaveSession()
{
    QString path = QFileDialog::getSaveFileName(&window_, u"Sitzung als Skript speichern"_s,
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
    const QString path = QFileDialog::getOpenFileName(&window_, u"Skript öffnen"_s, LastFolder(),
                                                      kScriptFilter + u";;Quelmo-Programm (*.qprog);;"_s + kAnyFilter);
    if (path.isEmpty())
        return;
    RememberFolderOf(path);
    player_.PlayFile(path);
}

void FileActions::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"Quelmo-Zeichnung"_s);
    QPrintDialog dialog(&printer, &window_);
    dialog.setWindowTitle(u"Drucken"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintTo(printer))
        message_(u"Der Druck kann nicht beginnen: der Drucker oder die Datei ist nicht erreichbar."_s);
}
