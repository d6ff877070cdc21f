// The object history window on a SQLite database: the page of 10^4 and 2*10^4 versions (query,
// rows, page text, viewer) and the choice of the last row. Linear: twice the versions, about twice
// the time.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_common.h"
#include "doa/doa.h"
#include "tools/information/historiafrm.h"
#include "tools/information/history_page.h"
#include "tools/information/history_source.h"
#include "vcl/htmlviewer.h"
#include "win/msgbox.h"
#include "zqsm/zqsm_schema.h"

namespace {

// Stands in for the window's source of SQL. Both arguments of GetHistorySql are ignored, so a
// history query reads the whole of HIST_OBIEKT, and the n that Run inserts is exactly the number
// of versions shown.
class BenchSource : public ObjectInfoSource {
public:
    std::string GetHistorySql(std::uint8_t, double) override {
        return "SELECT Powstanie, Wykreslenie, Podstawa, obiekt_id, znacznik_stanu FROM HIST_OBIEKT";
    }
    std::string GetInfoPage(double, const std::string&, const std::string&, const std::string&) override { return {}; }
};

// Seconds from one Run, or the medians that main builds from three. That braced return fills the
// fields by position, so their order must stay page, choose, text, viewer.
struct Times {
    double page = 0;    // ShowHistory of a new query
    double choose = 0;  // a click on the last row (the page again from the data set)
    double text = 0;    // the page text alone
    double viewer = 0;  // the viewer loading that page
};

// One round on a database built from nothing. Everything under folder is deleted first, so it must
// hold nothing worth keeping. The QApplication must already exist, because qApp becomes the parent
// of dm.
Times Run(const std::filesystem::path& folder, int n) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    zqsm::EnsureSqliteDatabase(folder, zqsm::OsUserName());
    auto* dm = new QObject(qApp);
    dm->setObjectName(QStringLiteral("SloModulDM"));
    // The session is a child of dm, so the one delete at the end frees both.
    auto* session = new TOracleSession(dm);
    session->setObjectName(QStringLiteral("hostSess"));
    doa::DatabaseSettings s;
    s.Folder = folder;
    session->Open(s);
    TOracleQuery q;
    q.Session = session;
    TOracleScript ddl;
    ddl.Session = session;
    ddl.Lines = "CREATE TABLE HIST_OBIEKT (Powstanie VARCHAR(40), Wykreslenie TIMESTAMP, Podstawa VARCHAR(200), "
                "obiekt_id INTEGER, znacznik_stanu INTEGER)";
    ddl.Execute();
    // One transaction spans all the inserts. Without it SQLite would commit each row by itself,
    // and filling 2*10^4 rows would take far longer than the measurements.
    session->StartTransaction();
    q.SQL = "INSERT INTO HIST_OBIEKT VALUES (:P, :W, :B, :ID, 1)";
    for (int i = 0; i < n; ++i) {
        q.SetVariable("P", "2001-01-01 operat " + std::to_string(i));
        // Row 0 gets an empty end date; the others cycle through 80 years: i = 1 gives 2011, i =
        // 79 gives 2089, i = 80 is back at 2010.
        q.SetVariable("W", i == 0 ? std::string() : "20" + std::to_string(10 + i % 80) + "-01-01 00:00:00");
        q.SetVariable("B", "Podstawa wpisu nr " + std::to_string(i) + " <zmiana & korekta>");
        q.SetVariable("ID", i + 1);
        q.Execute();
    }
    session->Commit();

    BenchSource source;
    Times t;
    {
        // The block ends the window's life before dm is deleted, so the session it uses outlives
        // it.
        TInfoHistoriaFrm w(nullptr);
        w.ODS->Session = session;
        w.infoSource = &source;
        w.historySql = source.GetHistorySql(51, 1);
        bench::Stopwatch sw;
        w.ShowHistory(true);
        t.page = sw.Seconds();
        const std::string& src = w.HTML->DocumentSource();
        // The newline after the number makes the match exact, so the found offset belongs to row n
        // and not to a longer number beginning with the same digits. The search is done before the
        // clock restarts and does not count as part of the click.
        const int last = static_cast<int>(src.find("RECNO=" + std::to_string(n) + "\n"));
        sw = bench::Stopwatch();
        w.ChooseRowAt(last);
        t.choose = sw.Seconds();
        // Guards the measurement: if the offset did not select row n, the time just taken is not
        // that of choosing the last row.
        if (w.selectedRecNo != n) std::printf("  (last row not chosen: %d)\n", w.selectedRecNo);
    }
    {
        // Rows made in memory, as many as in the table, so the text and viewer times contain no
        // query.
        std::vector<THistoryRow> rows(static_cast<std::size_t>(n), THistoryRow{true, "2020-01-01", "a<b", "2001"});
        bench::Stopwatch sw;
        const std::string page = HistoryPage(HistoryBody(rows, true, 0));
        t.text = sw.Seconds();
        vcl::THTMLViewer viewer;
        sw = bench::Stopwatch();
        viewer.LoadFromString(page);
        t.viewer = sw.Seconds();
    }
    delete dm;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plug-in while the QApplication is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    // The process id in the name keeps two runs at the same time from deleting each other's
    // database.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("bench_history_" + std::to_string(getpid()));
    qputenv("XDG_STATE_HOME", (tmp / "state").string().c_str());
    // Takes the median of each field separately, so the four numbers returned for one n may come
    // from different runs.
    const auto median = [&](int n) {
        std::vector<double> page, choose, text, viewer;
        for (int i = 0; i < 3; ++i) {
            const Times t = Run(tmp / "db", n);
            page.push_back(t.page);
            choose.push_back(t.choose);
            text.push_back(t.text);
            viewer.push_back(t.viewer);
        }
        return Times{bench::UpperMedian(page), bench::UpperMedian(choose), bench::UpperMedian(text),
                     bench::UpperMedian(viewer)};
    };
    const Times small = median(10000), large = median(20000);
    std::printf("history page shown:   10^4 %.4f s, 2*10^4 %.4f s, ratio %.2f (linear: about 2)\n", small.page,
                large.page, large.page / small.page);
    std::printf("last row chosen:      10^4 %.4f s, 2*10^4 %.4f s, ratio %.2f\n", small.choose, large.choose,
                large.choose / small.choose);
    std::printf("page text alone:      10^4 %.4f s, 2*10^4 %.4f s, ratio %.2f\n", small.text, large.text,
                large.text / small.text);
    std::printf("viewer loading it:    10^4 %.4f s, 2*10^4 %.4f s, ratio %.2f\n", small.viewer, large.viewer,
                large.viewer / small.viewer);
    std::filesystem::remove_all(tmp);
    return 0;
}
