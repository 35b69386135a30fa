/*
 * Builds the board's HTML pages as strings from the levels and runs the caller hands in, reading
 * no store and keeping nothing between calls. Each page function puts together a body, passing
 * names, digests and messages through HtmlEscaped as it goes, and gives it to Page, which adds the
 * head and the style around it. Run times and dates get their form from BoardRunTime and
 * BoardDate.
 */
#include "board/board_pages.h"

#include "board/board_api.h"

namespace {

// The page around a body: one column, large enough type for a phone.
std::string Page(std::string_view title, std::string_view body) {
    // The title is escaped here, but the body goes in as it is because it is markup already:
    // callers must escape the texts they put in it and hand over the title raw.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    page += HtmlEscaped(title);
    page +=
        "</title>\n<style>\n"
        "body{font-family:sans-serif;margin:0 auto;padding:1em;max-width:40em;line-height:1.4;"
        "color:#111;background:#fafafa}\n"
        "h1{font-size:1.4em;margin:0 0 .6em}\n"
        "table{border-collapse:collapse;width:100%}\n"
        "th,td{text-align:left;padding:.35em .4em;border-bottom:1px solid #ddd}\n"
        "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}\n"
        "td.who{word-break:break-all}\n"
        "ul{padding-left:1.2em}li{margin:.3em 0}\n"
        "small{color:#555}\n"
        "</style>\n</head>\n<body>\n";
    page += body;
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace

// Each input character is looked at once, so the ampersand of an entity just written is not
// escaped again; escaping a text twice would do that and show the entity's letters on the page.
std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string BoardIndexPage(const std::vector<TBoardPageLevel>& levels) {
    std::string body = "<h1>Vanto: the board</h1>\n<p>Every time here was proved by the board, "
                       "which played the run again itself.</p>\n<ul id=\"levels\">\n";
    for (const TBoardPageLevel& level : levels) {
        body += "<li><a href=\"/levels/" + HtmlEscaped(level.sha256) + "\">" + HtmlEscaped(level.name) + "</a> <small>" +
                std::to_string(level.runs) + (level.runs == 1 ? " run" : " runs") + "</small></li>\n";
    }
    body += "</ul>\n";
    if (levels.empty()) body += "<p>The board serves no levels.</p>\n";
    return Page("Vanto: the board", body);
}

std::string BoardLevelPage(const TBoardPageLevel& level, const std::vector<TBoardRun>& runs) {
    // Kept unescaped, since the heading below and Page each escape it once. Start -1 gives the
    // bare name, start 2 gives the name followed by " from START2".
    const std::string title = level.start == -1 ? level.name : level.name + " from START" + std::to_string(level.start);
    std::string body = "<p><a href=\"/\">All levels</a></p>\n<h1>" + HtmlEscaped(title) + "</h1>\n";
    if (runs.empty()) {
        body += "<p>No run of this level yet.</p>\n";
    } else {
        body += "<table id=\"runs\">\n<thead><tr><th class=\"n\">#</th><th>Player</th><th class=\"n\">Time</th>"
                "<th class=\"n\">Collisions</th><th>Date</th></tr></thead>\n<tbody>\n";
        for (const TBoardRun& run : runs) {
            body += "<tr><td class=\"n\">" + std::to_string(run.rank) + "</td><td class=\"who\">" +
                    HtmlEscaped(run.player) + "</td><td class=\"n\">" + HtmlEscaped(BoardRunTime(run.runTicks)) +
                    "</td><td class=\"n\">" + std::to_string(run.collisions) + "</td><td>" +
                    HtmlEscaped(BoardDate(run.submittedAt).substr(0, 10)) + "</td></tr>\n";
        }
        body += "</tbody>\n</table>\n";
        // A full list may have been cut off, so only then is its length told: with kLongestTop at
        // 100, 100 rows get the note and 99 do not.
        if (runs.size() == static_cast<size_t>(TBoardApi::kLongestTop)) {
            body += "<p><small>The best " + std::to_string(runs.size()) + " runs.</small></p>\n";
        }
    }
    // Each start of a level is a list of its own.
    for (const int32_t start : level.otherStarts) {
        // The level's own start is the address without a query, the same one the index links to;
        // start 2 adds "?start=2".
        const std::string query = start == -1 ? std::string() : "?start=" + std::to_string(start);
        const std::string name = start == -1 ? "its own start" : "START" + std::to_string(start);
        body += "<p><a href=\"/levels/" + HtmlEscaped(level.sha256) + query + "\">Runs from " + name + "</a></p>\n";
    }
    body += "<p><small>Level file SHA-256: " + HtmlEscaped(level.sha256) + "</small></p>\n";
    return Page(title + " · Vanto board", body);
}

std::string BoardMissingPage(std::string_view why) {
    return Page("Not on the board", "<p><a href=\"/\">All levels</a></p>\n<p>" + HtmlEscaped(why) + "</p>\n");
}
