/*
 * Table-driven check of ParseStartOptions. Each row of parses_data gives the command-line words
 * and the expected action, file list and error text. parses runs the parser once per row and
 * compares all three fields. The rows cover an empty command line, plain names kept in order, help
 * alone or among files, an unknown option, and the "--" separator.
 */
#include "app/start_options.h"

#include <QTest>

using namespace vemo;
using Action = StartOptions::Action;

// Registers the action enum with Qt's meta-type system, so QTest::addColumn<Action> and QTEST can
// store and compare it in the data table.
Q_DECLARE_METATYPE(vemo::StartOptions::Action)

class StartOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing: empty window") << QStringList{} << Action::kRun << QStringList{}
                                           << QString();
    QTest::newRow("files in order, '-' is a name")
        << QStringList{"b.tif", "/scans/a.png", "-"} << Action::kRun
        << QStringList{"b.tif", "/scans/a.png", "-"} << QString();
    QTest::newRow("help") << QStringList{"--help"} << Action::kHelp << QStringList{} << QString();
    // "-h" counts as help just like "--help", and the file named before it is still collected.
    QTest::newRow("short help among files")
        << QStringList{"a.png", "-h"} << Action::kHelp << QStringList{"a.png"} << QString();
    // Help is shown whatever else was typed, also before Qt has taken out
    // its own options (-platform offscreen).
    QTest::newRow("help wins over a wrong option")
        << QStringList{"-platform", "offscreen", "--help"} << Action::kHelp
        << QStringList{"offscreen"} << QString("Неизвестный параметр \"-platform\".");
    // Only the first unknown option is named in the error; the later "-q" is not collected as a
    // file, while "a.png" is.
    QTest::newRow("unknown option, first one named")
        << QStringList{"--xls", "a.png", "-q"} << Action::kUsageError << QStringList{"a.png"}
        << QString("Неизвестный параметр \"--xls\".");
    // "--" itself is not a file, but every word after it is, even one that starts with a dash.
    QTest::newRow("after -- everything is a file")
        << QStringList{"--", "--help", "-x.png"} << Action::kRun
        << QStringList{"--help", "-x.png"} << QString();
  }
  void parses() {
    QFETCH(QStringList, args);
    const StartOptions options = ParseStartOptions(args);
    QTEST(options.action, "action");
    QTEST(options.files, "files");
    QTEST(options.error, "error");
  }
};

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "start_options_test.moc"
