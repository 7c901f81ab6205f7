// The help build's tool:
//   zelmar-help stage <source folder> <stage folder>   the project in Windows-1251, beside the pages
//   zelmar-help settle <Zelmar.chm> <compiled prefix>  topic names relative, compile times cleared
//   zelmar-help contexts <Zelmar.chm>                   prints the context map
//   zelmar-help contents <Zelmar.chm>                   prints the title and the contents
#include "ChmSettle.h"
#include "HelpSources.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString error = QStringLiteral("usage: zelmar-help stage <source> <stage> | settle <chm> <prefix> | contexts <chm> | contents <chm>");
    if (args.size() == 4 && args[1] == QLatin1String("stage")) {
        error = HelpSources::stage(args[2], args[3]);
    } else if (args.size() == 4 && args[1] == QLatin1String("settle")) {
        error = ChmSettle::settle(args[2], args[3].toUtf8());
    } else if (args.size() == 3 && args[1] == QLatin1String("contexts")) {
        QString lines;
        error = ChmSettle::contextMap(args[2], &lines);
        QTextStream(stdout) << lines;
    } else if (args.size() == 3 && args[1] == QLatin1String("contents")) {
        QString lines;
        error = ChmSettle::contents(args[2], &lines);
        QTextStream(stdout) << lines;
    }
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    return 0;
}
