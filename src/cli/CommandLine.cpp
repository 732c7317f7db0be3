#include "cli/CommandLine.h"

#include "app/CertificateCommand.h"
#include "app/CommandKeys.h"
#include "app/Places.h"
#include "app/PrintReport.h"
#include "app/ViewCommands.h"
#include "cli/ConsoleUi.h"
#include "cli/LiveCommands.h"
#include "cli/ServerCommands.h"
#include "cli/TimeImportCommand.h"
#include "formats/FilFormat.h"
#include "formats/FileFormats.h"
#include "formats/TextImport.h"
#include "ports/MainWindowState.h"
#include "print/PdfDocuments.h"
#include "scoring/AgeFactors.h"
#include "scoring/Recalculation.h"
#include "scoring/Scorer.h"
#include "server/ServerAddress.h"
#include "system/FileHelpers.h"
#include "table/ResultTable.h"
#include "table/TableView.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace vastrel {

namespace {

const QString kUsage =
    u"Aufruf: vastrel-cli recalc [--age-factors=mit|ohne] [--replace] EINGABE AUSGABE\n"
    u"        vastrel-cli report [--tag 1|2|3|4] [--kurz] EINGABE AUSGABE.pdf|AUSGABE.htm\n"
    u"        vastrel-cli certificates [--tag 1|2|3|4] [--pdf] EINGABE ORDNER\n"
    u"        vastrel-cli enter ADRESSE --nr N [--lauf L] [--replace] SPALTE=TEXT …\n"
    u"        vastrel-cli history ADRESSE --nr N [--lauf L]\n"
    u"        vastrel-cli recalc --as-of NUMMER|ZEIT ADRESSE AUSGABE\n"
    u"        vastrel-cli import-times --distance SPALTE [--lauf L] [--replace] ZEITEN … EINGABE AUSGABE\n"
    u"        vastrel-cli serve EINGABE [--port P] [--bind ADRESSE] [--final TAGE]\n"
    u"        vastrel-cli publish EINGABE ORDNER [--final TAGE]\n"
    u"\n"
    u"EINGABE ist eine csv- oder fil-Datei; sie wird gelesen wie mit \"öffnen\". EINGABE und\n"
    u"AUSGABE können auch ein Wettkampf auf einem Server sein, als ADRESSE\n"
    u"postgresql://BENUTZER:PASSWORT@SERVER:PORT/DATENBANK?competition=NAME (ohne Passwort\n"
    u"gelten PGPASSWORD und ~/.pgpass). --station NAME nennt die Station für das Änderungsprotokoll.\n"
    u"\n"
    u"recalc        weist auf Wunsch die Altersfaktoren zu (mit oder ohne AK-Wertung), berechnet\n"
    u"              alle Zeilen wie \"komplette Neuberechnung\" neu und schreibt das Ergebnis im\n"
    u"              Format, das die Endung von AUSGABE nennt: .csv, .xls, .xlsx oder .fil, oder als\n"
    u"              Wettkampf auf dem Server; einen vorhandenen ersetzt es nur mit --replace.\n"
    u"              --as-of NUMMER|ZEIT liest einen Wettkampf auf dem Server, wie er nach dieser\n"
    u"              Änderung seines Protokolls oder zu dieser Zeit des Servers stand.\n"
    u"report        schreibt den Bericht aller Zeilen, sortiert nach Lauf und Gesamtpunkten, mit\n"
    u"              Platz; --tag zeigt einen Tag, --kurz lässt die persönlichen Spalten weg.\n"
    u"certificates  schreibt die Urkunden aller Zeilen in ORDNER, für einen Tag (--tag) oder alle\n"
    u"              Tage mit Gesamtpunkten; --pdf schreibt sie als eine PDF-Datei.\n"
    u"enter         trägt Werte für die Startnummer N (im Lauf L) ein wie eine Station: Eingabeprüfung,\n"
    u"              Berechnung der Zeile, Änderungsprotokoll. Eine Zelle, die schon einen anderen\n"
    u"              Text hält, bleibt ohne --replace unverändert (Rückgabewert 3).\n"
    u"history       listet jede Änderung der Zeile der Startnummer N (im Lauf L), die neueste zuerst:\n"
    u"              Zeit des Servers, Station, Spalte, Text vorher → nachher.\n"
    u"import-times  liest die Zeiten eines Laufs aus Dateien der Zeitmessung (.lif oder Text mit\n"
    u"              Kopfzeile Nr/Startnummer/Bib und Zeit/Time) in die Strecke SPALTE, jede nach\n"
    u"              Startnummer (im Lauf L), aufgerundet auf Zehntel, geprüft wie eingetippt, und\n"
    u"              schreibt eine Übersicht. Eine Zeit, die eine andere ersetzen würde, nur mit\n"
    u"              --replace. Auf dem Server müssen EINGABE und AUSGABE gleich sein.\n"
    u"serve         bietet die Live-Ergebnisse von EINGABE im Netz an (Port 8080, sonst P; alle\n"
    u"              Adressen des Rechners, sonst ADRESSE): Seite, Ansicht /tv für einen Bildschirm\n"
    u"              und /results.json; folgt jeder Änderung der Datei oder des Wettkampfs auf dem\n"
    u"              Server, bis es beendet wird. --final 1,2 nennt die Tage, die nicht mehr\n"
    u"              vorläufig sind.\n"
    u"publish       schreibt die Live-Ergebnisse einmal als Dateien in ORDNER (index.html, tv.html,\n"
    u"              live.js, live.css, results.json), für einen Webserver.\n"
    u"\n"
    u"Jede Meldung erscheint als eine Zeile \"TITEL: TEXT\" auf der Fehlerausgabe.\n"
    u"Rückgabewert: 0 ohne Meldung, 3 nach Meldungen, 1 wenn eine Datei nicht gelesen oder\n"
    u"geschrieben werden konnte, 2 bei falschem Aufruf.\n"_s;

ResultTable* leftToTheSystem = nullptr;

struct Call {
    QString command;
    std::optional<bool> withAgeClasses; // nothing: the age factors stay as they are
    int day = 0;                        // --tag; 0 for all days
    bool shortReport = false;
    bool pdf = false;
    bool replace = false;
    std::optional<ServerCompetition::AsOf> asOf; // --as-of: a change of the server's log, or a time
    QString station = ToolStation();
    QString input;
    QString output;
};

bool IsOneOf(const QString& suffix, std::initializer_list<const char16_t*> suffixes) {
    for (const char16_t* s : suffixes) {
        if (suffix.compare(QStringView(s), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

std::optional<Call> Parse(const QStringList& arguments, QString& problem) {
    Call call;
    call.command = arguments.value(0);
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (call.command == u"recalc" && a == u"--age-factors=mit") {
            call.withAgeClasses = true;
        } else if (call.command == u"recalc" && a == u"--age-factors=ohne") {
            call.withAgeClasses = false;
        } else if (call.command != u"recalc" && a == u"--tag" && i + 1 < arguments.size()) {
            bool ok = false;
            call.day = arguments.at(++i).toInt(&ok);
            if (!ok || call.day < 1 || call.day > 4) {
                problem = u"--tag erwartet 1, 2, 3 oder 4."_s;
                return std::nullopt;
            }
        } else if (call.command == u"report" && a == u"--kurz") {
            call.shortReport = true;
        } else if (call.command == u"certificates" && a == u"--pdf") {
            call.pdf = true;
        } else if (call.command == u"recalc" && a == u"--as-of" && i + 1 < arguments.size()) {
            const QString& asOf = arguments.at(++i);
            call.asOf = ParseAsOf(asOf);
            if (!call.asOf) {
                problem =
                    u"--as-of erwartet die Nummer einer Änderung oder eine Zeit (TT.MM.JJJJ HH:MM[:SS]): %1"_s
                        .arg(asOf);
                return std::nullopt;
            }
        } else if (call.command == u"recalc" && a == u"--replace") {
            call.replace = true;
        } else if (a == u"--station" && i + 1 < arguments.size()) {
            call.station = arguments.at(++i);
        } else if (a.startsWith(u"--"_s)) {
            problem = u"Unbekannte Option: %1"_s.arg(a);
            return std::nullopt;
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        problem = u"Es werden genau eine Eingabe- und eine Ausgabe angegeben."_s;
        return std::nullopt;
    }
    call.input = files.at(0);
    call.output = files.at(1);
    if (!IsServerAddress(call.input) && !IsOneOf(QFileInfo(call.input).suffix(), {u"csv", u"fil"})) {
        problem = u"Die Eingabe muss eine csv- oder fil-Datei sein."_s;
        return std::nullopt;
    }
    if (call.asOf && !IsServerAddress(call.input)) {
        problem = u"--as-of gilt nur für einen Wettkampf auf einem Server."_s;
        return std::nullopt;
    }
    const QString suffix = QFileInfo(call.output).suffix();
    const bool toServer = call.command == u"recalc" && IsServerAddress(call.output);
    if ((call.command == u"recalc" && !toServer && !IsOneOf(suffix, {u"csv", u"xls", u"xlsx", u"fil"})) ||
        (call.command == u"report" && !IsOneOf(suffix, {u"pdf", u"htm", u"html"}))) {
        problem = u"Die Ausgabe hat keine Endung, die geschrieben werden kann: %1"_s.arg(call.output);
        return std::nullopt;
    }
    return call;
}

// Reads the input as "öffnen" does; messages go out as the window would show them.
bool Load(ResultTable& table, const Call& call, ConsoleUi& ui) {
    return IsServerAddress(call.input) ? LoadFromServer(table, call.input, call.station, ui, call.asOf)
                                       : LoadTableFile(table, call.input, ui);
}

} // namespace

bool LoadTableFile(ResultTable& table, const QString& path, ConsoleUi& ui) {
    ImportReport report;
    const bool read =
        FormatOfPath(path) == SaveFormat::Fil
            ? LoadFil(table, path, &report.error)
            : ImportCsvFile(
                  table, path, [&ui](const QString& t) { return ui.TextWidthTwips(t); }, &report);
    if (!report.notice.isEmpty()) {
        ui.MessageBox(report.notice, u"Vastrel"_s, MessageButtons::Ok, MessageIcon::Exclamation);
    }
    if (!read) {
        ui.MessageBox(report.error, u"Vastrel"_s, MessageButtons::Ok, MessageIcon::Exclamation);
    }
    return read;
}

namespace {

int Finish(ConsoleUi& ui, bool written, const QString& error) {
    if (!written) {
        ui.MessageBox(error, u"Vastrel"_s, MessageButtons::Ok, MessageIcon::Exclamation);
        return kCliFileError;
    }
    return ui.MessageCount() > 0 ? kCliMessagesShown : kCliOk;
}

int RunRecalc(const Call& call, ConsoleUi& ui, ResultTable& table) {
    TableView view(table);
    Scorer scorer(table, ui, &view);
    if (call.withAgeClasses) {
        AssignAgeFactors(view, ui, *call.withAgeClasses);
    }
    RecalculateAll(view, scorer, ui);
    QString error;
    const bool written = IsServerAddress(call.output)
                             ? SaveToServer(table, call.output, call.station, call.replace, &error)
                             : SaveTable(table, call.output, FormatOfPath(call.output), &error);
    return Finish(ui, written, error);
}

int RunReport(const Call& call, ConsoleUi& ui, ResultTable& table) {
    MainWindowState state;
    state.baseCaption = table.Caption().isEmpty() ? u"Vastrel"_s : table.Caption();
    state.shortPrint = call.shortReport;
    table.SetCaption(state.baseCaption);
    table.SortBy(u"Lauf,Gesamt"_s, SortDirection::Descending); // best first in every run
    TableView view(table);
    const std::array<const char16_t*, 5> views = {keys::kViewAll, keys::kViewDay1, keys::kViewDay2,
                                                  keys::kViewDay3, keys::kViewDay4};
    ShowDayView(table, state, ui, QString::fromUtf16(views[static_cast<std::size_t>(call.day)]));
    view.SelectRows(1, table.RowCount());
    const QString html = BuildReportPage(view, state);
    QString error;
    const bool pdf = QFileInfo(call.output).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0;
    return Finish(ui,
                  pdf ? WriteReportPdf(html, call.output, state.baseCaption, &error)
                      : WriteFileAtomically(call.output, html.toUtf8(), &error),
                  error);
}

int RunCertificates(const Call& call, ConsoleUi& ui, ResultTable& table) {
    MainWindowState state;
    state.baseCaption = table.Caption().isEmpty() ? u"Vastrel"_s : table.Caption();
    const std::array<const char16_t*, 5> variants = {keys::kCertificateComplete, keys::kCertificateDay1,
                                                     keys::kCertificateDay2, keys::kCertificateDay3,
                                                     keys::kCertificateDay4};
    state.certificateVariant = QString::fromUtf16(variants[static_cast<std::size_t>(call.day)]);
    state.certificatesPdf = call.pdf;
    TableView view(table);
    view.SelectRows(1, table.RowCount());
    QtPdfOutput pdf;
    const QString folder = call.output.endsWith(u'/') ? call.output : call.output + u'/';
    // The console answers the folder question with its default: the folder named on the call.
    const QStringList written = WriteCertificates(
        view, ui, state, CertificateTemplatePath(PlatformPlaces(), u"\\Urkunde.rtf"_s), folder, &pdf);
    return written.isEmpty() && table.RowCount() > 0 ? kCliFileError
                                                     : (ui.MessageCount() > 0 ? kCliMessagesShown : kCliOk);
}

} // namespace

bool NeedsGuiApplication(const QStringList& arguments) {
    return !arguments.isEmpty() && (arguments.at(0) == u"report" || arguments.at(0) == u"certificates");
}

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& errors, TableAtEnd atEnd) {
    if (arguments.size() == 1 && (arguments.at(0) == u"--help" || arguments.at(0) == u"-h")) {
        out << kUsage;
        return kCliOk;
    }
    QString problem;
    const QString command = arguments.value(0);
    if (command == u"recalc" || command == u"report" || command == u"certificates") {
        if (const auto call = Parse(arguments, problem)) {
            ConsoleUi ui(errors);
            auto owned = std::make_unique<ResultTable>();
            const auto leave = qScopeGuard([&owned, atEnd] {
                if (atEnd == TableAtEnd::LeftToTheSystem) {
                    leftToTheSystem = owned.release(); // held by a global: leak checkers see it in use
                }
            });
            ResultTable& table = *owned;
            if (!Load(table, *call, ui)) {
                return kCliFileError;
            }
            if (command == u"recalc") {
                return RunRecalc(*call, ui, table);
            }
            return command == u"report" ? RunReport(*call, ui, table) : RunCertificates(*call, ui, table);
        }
    } else if (command == u"import-times") {
        ConsoleUi ui(errors);
        if (const int code = RunImportTimes(arguments.mid(1), out, ui, problem); code != kCliUsageError) {
            return code;
        }
    } else if (command == u"serve" || command == u"publish") {
        ConsoleUi ui(errors);
        const int code = command == u"serve" ? RunServe(arguments.mid(1), out, ui, problem)
                                             : RunPublish(arguments.mid(1), ui, problem);
        if (code != kCliUsageError) {
            return code;
        }
    } else if (command == u"enter" || command == u"history") {
        ConsoleUi ui(errors);
        const int code = command == u"enter" ? RunEnter(arguments.mid(1), ui, problem)
                                             : RunHistory(arguments.mid(1), out, ui, problem);
        if (code != kCliUsageError) {
            return code;
        }
    } else {
        problem = arguments.isEmpty() ? u"Es fehlt der Befehl."_s : u"Unbekannter Befehl: %1"_s.arg(command);
    }
    errors << u"vastrel-cli: "_s << problem << u"\n\n"_s << kUsage;
    return kCliUsageError;
}

} // namespace vastrel
