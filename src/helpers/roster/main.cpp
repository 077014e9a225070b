// veltrino-roster: reads and writes the roster workbook for the program through a headless
// office. The program starts it once and keeps it for its run; they speak the line protocol
// of roster_protocol.h.
//
// When standard input closes (the program quit or died) the helper ends its office and
// exits; when the program dies the kernel also ends the helper, and the helper's end ends the
// office.
#include "office_process.h"
#include "roster_protocol.h"
#include "roster_sheet.h"
#include "stale_offices.h"
#include "uno_text.h"

#include <com/sun/star/lang/DisposedException.hpp>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

using namespace css;

// The office runtime keeps its own singletons until exit; they are not leaks of ours.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

volatile sig_atomic_t officeGroup = 0;

void endOfficeAndExit(int) {
    if (officeGroup > 0)
        ::kill(-officeGroup, SIGKILL);
    ::_exit(0);
}

void answer(const QJsonObject& object) {
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    if (std::fwrite(line.constData(), 1, line.size(), stdout) != size_t(line.size()) ||
        std::fflush(stdout) != 0)
        endOfficeAndExit(0); // the program is gone
}

QJsonObject failed(roster::Failure failure, const QString& detail) {
    return {{"ok", false}, {"failure", roster::failureName(failure)}, {"detail", detail}};
}

QJsonObject outcomeAnswer(const roster::Outcome& outcome) {
    if (!outcome.ok())
        return failed(outcome.failure, outcome.detail);
    return {{"ok", true}};
}

QList<roster::SheetContent> sheetsOf(const QJsonArray& array) {
    QList<roster::SheetContent> sheets;
    for (const QJsonValue& sheetValue : array) {
        const QJsonObject sheetObject = sheetValue.toObject();
        roster::SheetContent sheet;
        sheet.name = sheetObject.value("name").toString();
        for (const QJsonValue& rowValue : sheetObject.value("rows").toArray()) {
            QVariantList row;
            for (const QJsonValue& cell : rowValue.toArray())
                row.append(cell.isDouble() ? QVariant(cell.toDouble()) : QVariant(cell.toString()));
            sheet.rows.append(row);
        }
        sheets.append(sheet);
    }
    return sheets;
}

class Helper {
  public:
    bool start(QString* error) {
        const bool ok = m_office.start(error);
        officeGroup = ok ? m_office.pid() : 0;
        return ok;
    }
    void stop() {
        m_held.clear();
        m_office.stop();
        officeGroup = 0;
    }
    const roster::OfficeProcess& office() const { return m_office; }

    // Runs one request. When the connection to the office broke under it (the office died,
    // or its bridge was disposed), a new office is started and the request tried again.
    QJsonObject handle(const QJsonObject& request) {
        constexpr int kAttempts = 3;
        for (int attempt = 1;; ++attempt) {
            try {
                return run(request);
            } catch (const lang::DisposedException& e) {
                if (attempt == kAttempts)
                    return failed(roster::Failure::Failed, roster::toQString(e.Message));
            } catch (const uno::RuntimeException& e) {
                if (attempt == kAttempts || m_office.isRunning())
                    return failed(roster::Failure::Failed, roster::toQString(e.Message));
            } catch (const uno::Exception& e) {
                return failed(roster::Failure::Failed, roster::toQString(e.Message));
            }
            m_held.clear();
            QString error;
            if (!start(&error))
                return failed(roster::Failure::EngineMissing, error);
        }
    }

  private:
    QJsonObject run(const QJsonObject& request) {
        const QString op = request.value("op").toString();
        const QString path = request.value("path").toString();
        const roster::Desktop desktop = m_office.desktop();
        if (op == QLatin1String(roster::kReadRequest)) {
            QList<roster::SheetRow> rows;
            const roster::Outcome outcome = roster::readRoster(desktop, path, &rows);
            if (!outcome.ok())
                return outcomeAnswer(outcome);
            QJsonArray list;
            for (const roster::SheetRow& row : rows)
                list.append(QJsonArray{row.row, row.name, row.number, row.className});
            return {{"ok", true}, {"rows", list}};
        }
        if (op == QLatin1String(roster::kBlankRequest)) {
            int row = -1;
            const roster::Outcome outcome = roster::blankRosterRow(
                desktop, path, request.value("name").toString(), request.value("number").toString(),
                request.value("className").toString(), &row);
            if (!outcome.ok())
                return outcomeAnswer(outcome);
            return {{"ok", true}, {"row", row}};
        }
        if (op == QLatin1String(roster::kCreateRequest))
            return outcomeAnswer(
                roster::createWorkbook(desktop, path, request.value("replace").toBool(),
                                       sheetsOf(request.value("sheets").toArray())));
        if (op == QLatin1String(roster::kHoldRequest)) {
            uno::Reference<lang::XComponent> held;
            const roster::Outcome outcome = roster::holdWorkbook(desktop, path, &held);
            if (outcome.ok())
                m_held.push_back(held);
            return outcomeAnswer(outcome);
        }
        if (op == QLatin1String(roster::kPingRequest))
            return {{"ok", true}, {"officePid", int(m_office.pid())}};
        return failed(roster::Failure::BadRequest, QStringLiteral("unknown request ") + op);
    }

    roster::OfficeProcess m_office;
    std::vector<uno::Reference<lang::XComponent>> m_held;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, endOfficeAndExit);
    std::signal(SIGINT, endOfficeAndExit);

    // When the program dies, this helper goes too (and its office with it).
    const QStringList args = app.arguments();
    const int parentAt = args.indexOf(QStringLiteral("--parent-pid"));
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (parentAt > 0 && parentAt + 1 < args.size() && ::getppid() != args.at(parentAt + 1).toInt())
        return 1;

    // The client side of UNO reads its bootstrap settings from here; the office must not see
    // this variable (OfficeProcess removes it from the office's environment).
    ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VELTRINO_LO_PROGRAM "/fundamentalrc", 1);

    roster::clearStaleRuns();
    Helper helper;
    QString error;
    if (!helper.start(&error)) {
        answer(failed(roster::Failure::EngineMissing, error));
        return 3;
    }
    answer({{"ok", true},
            {"officePid", int(helper.office().pid())},
            {"startMs", helper.office().startMilliseconds()}});

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
        if (!document.isObject()) {
            answer(failed(roster::Failure::BadRequest, parseError.errorString()));
            continue;
        }
        const QJsonObject request = document.object();
        if (request.value("op").toString() == QLatin1String(roster::kQuitRequest)) {
            helper.stop();
            answer({{"ok", true}});
            return 0;
        }
        QJsonObject reply = helper.handle(request);
        // The office may have been started anew under this request.
        reply.insert("officePid", int(helper.office().pid()));
        answer(reply);
    }
    helper.stop();
    return 0;
}
