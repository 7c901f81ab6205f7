/*
 * Saves reports to files the user picks. saveCsv and savePdf first ask for a path with choosePath.
 * They then write through writeBytes or writePdf, which check mayReplace and hand the content to
 * writeWhole. Only on success do they tell the user where the file went. Every failure goes
 * through tellFailure, which shows the file in native form along with the reason.
 */
#include "reports/ReportFile.h"

#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "platform/WholeFile.h"
#include "store/ProgramState.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <functional>

namespace {

void tellFailure(const QString& path, const QString& reason) {
    Messages::show(QStringLiteral("Не удалось записать файл «%1»: %2. Ничего не сохранено.")
                       .arg(QDir::toNativeSeparators(path), reason));
}

// A file that may not be written stays as it is: the save file would replace it by renaming.
bool mayReplace(const QString& path) {
    // Refuses a directory, or an existing read-only file, before anything is written; a path that
    // does not exist yet passes.
    const QFileInfo info(path);
    if (info.isDir()) {
        tellFailure(path, QStringLiteral("это папка"));
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        tellFailure(path, QStringLiteral("файл защищен от записи"));
        return false;
    }
    return true;
}

// Writes the file whole or not at all (WholeFile): the content goes to a temporary file that replaces
// the old one only when all of it is on the disk.
bool writeWhole(const QString& path, const std::function<bool(QIODevice&)>& writeContent) {
    WholeFile file(path);
    // Stops at the first step that fails (open, the content writer or commit), and the box shows
    // the WholeFile's error string.
    if (!file.open() || !writeContent(*file.device()) || !file.commit()) {
        tellFailure(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QString ReportFile::proposedName(const QString& who, const QString& what, const QDate& day,
                                 const QString& suffix) {
    // An empty who leaves no leading underscore. A region that writes dates as 12/12/2026 yields
    // 12_12_2026, because the slashes are replaced below.
    QString name = (who.isEmpty() ? QString() : who + QLatin1Char('_')) + what + QLatin1Char('_') +
                   RegionalSettings::formatDate(day) + QLatin1Char('.') + suffix;
    for (QChar& c : name) {
        if (c.isSpace() || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

QString ReportFile::choosePath(QWidget* parent, const QString& name, const QString& filter) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить как"), State().programFolder, filter);
    dialog.setObjectName(QLatin1String(kDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The question about an existing file is the program's own, through its message boxes.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // The proposed name's suffix is added to a typed name that has none.
    dialog.setDefaultSuffix(QFileInfo(name).suffix());
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.selectFile(name);
    // Cancelling, or accepting with no file selected, gives an empty path, which the callers take
    // as giving up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    // Only an existing file raises the question, and answering No returns an empty path, just as
    // cancelling does.
    if (QFileInfo::exists(path) &&
        !Messages::ask(
            QStringLiteral("Зелмар"),
            QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QFileInfo(path).fileName())))
        return QString();
    return path;
}

bool ReportFile::writeBytes(const QString& path, const QByteArray& bytes) {
    return mayReplace(path) &&
           writeWhole(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

bool ReportFile::writePdf(const QString& path, const QTextDocument& document, const QString& title) {
    return mayReplace(path) && writeWhole(path, [&](QIODevice& file) {
               // The PDF goes straight into the temporary file's device. This writer always
               // reports success, so only opening and committing can fail here.
               QPdfWriter pdf(&file);
               pdf.setTitle(title);
               pdf.setCreator(QStringLiteral("Зелмар"));
               // The document is printed at 300 dpi onto A4 portrait pages with 15 mm margins, and
               // print lays it out into those pages.
               pdf.setResolution(300);
               pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
               document.print(&pdf);
               return true;
           });
}

bool ReportFile::saveCsv(QWidget* parent, const QString& name, const QByteArray& bytes) {
    const QString path = choosePath(parent, name, QStringLiteral("Файлы CSV (*.csv)"));
    if (path.isEmpty() || !writeBytes(path, bytes))
        return false;
    // Told only after the file is in place.
    Messages::show(QStringLiteral("Сохранено в файл «%1».").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool ReportFile::savePdf(QWidget* parent, const QString& name, const QTextDocument& document,
                         const QString& title) {
    const QString path = choosePath(parent, name, QStringLiteral("Файлы PDF (*.pdf)"));
    if (path.isEmpty() || !writePdf(path, document, title))
        return false;
    Messages::show(QStringLiteral("Сохранено в файл «%1».").arg(QDir::toNativeSeparators(path)));
    return true;
}
