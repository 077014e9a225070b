// scripts/install-deps on machines of different kinds: it asks apt for what is missing, takes
// the LibreOffice that is there, and never lets apt remove a package. The package tools it
// calls stand in a folder in front of the PATH: dpkg-query answers from the test's list of
// absent packages, apt-get writes down what it was asked.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Package lists of apt-get's install requests, one for each request.
using Requests = QList<QStringList>;

// What a machine without LibreOffice lacks of it.
const QStringList kNoLibreOffice = {"libreoffice-calc", "libreoffice-calc-nogui",
                                    "libreoffice-core", "libreoffice-core-nogui",
                                    "libreoffice-dev"};

void writeTool(const QString& path, const QByteArray& script) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

} // namespace

class TestInstallDeps : public QObject {
    Q_OBJECT

  private slots:
    void asksOnlyForWhatIsMissingAndRemovesNothing_data();
    void asksOnlyForWhatIsMissingAndRemovesNothing();
};

void TestInstallDeps::asksOnlyForWhatIsMissingAndRemovesNothing_data() {
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Requests>("requests");

    QTest::newRow("everything there") << QStringList() << QStringList() << Requests();
    QTest::newRow("office desktop with LibreOffice Calc: kept")
        << QStringList{"libreoffice-calc-nogui", "libreoffice-core-nogui", "libreoffice-dev",
                       "xdg-utils"}
        << QStringList{"--desktop"} << Requests{{"libreoffice-dev", "xdg-utils"}};
    QTest::newRow("the same desktop, test command")
        << QStringList{"libreoffice-calc-nogui", "libreoffice-core-nogui", "libreoffice-dev"}
        << QStringList() << Requests{{"libreoffice-dev"}};
    QTest::newRow("no LibreOffice, desktop command: Calc with its windows")
        << kNoLibreOffice + QStringList{"xdg-utils"} << QStringList{"--desktop"}
        << Requests{{"libreoffice-dev", "xdg-utils", "libreoffice-calc"}};
    QTest::newRow("no LibreOffice, test command: Calc without windows")
        << kNoLibreOffice << QStringList()
        << Requests{{"libreoffice-dev", "libreoffice-calc-nogui"}};
    QTest::newRow("LibreOffice with windows but no Calc: the same kind")
        << QStringList{"libreoffice-calc", "libreoffice-calc-nogui", "libreoffice-core-nogui"}
        << QStringList() << Requests{{"libreoffice-calc"}};
    QTest::newRow("Calc without windows, desktop command: kept")
        << QStringList{"libreoffice-calc", "libreoffice-core"} << QStringList{"--desktop"}
        << Requests();
}

void TestInstallDeps::asksOnlyForWhatIsMissingAndRemovesNothing() {
    QFETCH(QStringList, absent);
    QFETCH(QStringList, arguments);
    QFETCH(Requests, requests);

    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QString absentList = tools.filePath(QStringLiteral("absent"));
    const QString log = tools.filePath(QStringLiteral("apt-get.log"));
    QFile list(absentList);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(absent.join(QLatin1Char('\n')).toUtf8() + '\n');
    list.close();
    // The package is dpkg-query's last argument.
    writeTool(tools.filePath(QStringLiteral("dpkg-query")), "for p; do :; done\n"
                                                            "grep -qx \"$p\" '" +
                                                                absentList.toUtf8() +
                                                                "' && exit 1\n"
                                                                "printf 'install ok installed'\n");
    writeTool(tools.filePath(QStringLiteral("apt-get")), "echo \"$*\" >> '" + log.toUtf8() + "'\n");
    writeTool(tools.filePath(QStringLiteral("sudo")), "exec \"$@\"\n");

    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       tools.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(VELTRINO_SOURCE_DIR "/scripts/install-deps"), arguments);
    QVERIFY(script.waitForFinished());
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

    QFile asked(log);
    const QStringList calls =
        asked.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(asked.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            : QStringList();
    Requests installs;
    for (const QString& call : calls) {
        const QStringList words = call.split(QLatin1Char(' '));
        const qsizetype install = words.indexOf(QStringLiteral("install"));
        if (install < 0)
            continue;
        QVERIFY2(words.contains(QStringLiteral("--no-remove")), qPrintable(call));
        QStringList packages;
        for (const QString& word : words.mid(install + 1))
            if (!word.startsWith(QLatin1Char('-')))
                packages << word;
        installs << packages;
    }
    QCOMPARE(installs, requests);
}

QTEST_APPLESS_MAIN(TestInstallDeps)
#include "tst_install_deps.moc"
