/*
 * Turns the board program's command line into TBoardProgramOptions and checks the values on the
 * way. The arguments are walked once, left to right, each option taking the argument after it as
 * its value, and the walk ends at the first one it cannot use, with the reason in problem. The
 * options are filled in as the walk goes, so after a false return they may be partly set. A
 * repeated option replaces its earlier value, except --levels, which collects folders.
 */
#include "server/board_options.h"

#include <climits>
#include <cstdlib>

const char kBoardUsage[] =
    "usage: vanto_board --data FOLDER [options]\n"
    "       vanto_board --postgres CONNECTION [options]\n"
    "Serves a board of proved runs: the campaign's levels and those of any --levels folder.\n"
    "  --data FOLDER              keep the board in FOLDER/board.sqlite (made when missing)\n"
    "  --postgres CONNECTION      keep it in PostgreSQL instead (a libpq connection string;\n"
    "                             or set VANTO_BOARD_POSTGRES; a password goes in ~/.pgpass)\n"
    "  --levels FOLDER            serve the levels (*.DME) of FOLDER too; may be given again\n"
    "  --no-campaign              serve only the --levels folders\n"
    "  --listen HOST:PORT         where to listen (default 127.0.0.1:8080; port 0: any free one)\n"
    "  --certificate FILE --key FILE\n"
    "                             serve HTTPS with this PEM certificate and key; plain HTTP\n"
    "                             is served on a loopback address only\n"
    "  --threads N                connections served at once (default 32)\n"
    "  --proofs N                 runs proved at once (default: one per core)\n"
    "  --timeout SECONDS          how long a client may pause mid-request (default 10)\n"
    "  --requests-per-minute N    requests per address (default 600; 0: no limit)\n"
    "  --writes-per-minute N      submissions, new players and names per address and per\n"
    "                             player (default 30; 0: no limit)\n";

namespace {

// Takes text only if strtoll reads it to its end: "80x" is refused, though number already holds 80
// by then. Twelve characters at most keep the value far inside long long, so it cannot overflow.
bool Number(const std::string& text, long long lowest, long long& number) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    number = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && number >= lowest;
}

}  // namespace

bool ParseBoardOptions(const std::vector<std::string>& arguments, const std::string& postgresFromEnvironment,
                       TBoardProgramOptions& options, std::string& problem) {
    // Set first, so that a --postgres option met later replaces the environment's value.
    options.postgres = postgresFromEnvironment;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            // Returns before the check for a store at the end, so --help works alone; arguments
            // after it are not read.
            return true;
        }
        if (option == "--no-campaign") {
            options.campaign = false;
            continue;
        }
        // Past this point an option needs a value, and this is tested before its name is looked
        // at: a last "--abc" is told it needs a value, a last "abc" that it is unknown.
        if (i + 1 >= arguments.size()) {
            problem = option.rfind("--", 0) == 0 ? option + " needs a value." : "Unknown argument " + option + ".";
            return false;
        }
        const std::string& value = arguments[++i];
        long long number = 0;
        if (option == "--data") {
            options.dataFolder = value;
        } else if (option == "--postgres") {
            options.postgres = value;
        } else if (option == "--levels") {
            options.levelFolders.push_back(value);
        } else if (option == "--listen") {
            // Splitting at the last colon leaves the colons of an IPv6 host alone: "[::1]:8080"
            // gives port 8080 and host "::1" once its brackets are off. TBoardServer::Address puts
            // them back.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || !Number(value.substr(colon + 1), 0, number) || number > 65535) {
                problem = "--listen takes HOST:PORT, such as 127.0.0.1:8080.";
                return false;
            }
            std::string host = value.substr(0, colon);
            if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
            options.server.host = host;
            options.server.port = static_cast<int>(number);
        } else if (option == "--certificate") {
            options.server.certificate = value;
        } else if (option == "--key") {
            options.server.privateKey = value;
        } else if (option == "--threads" && Number(value, 1, number) && number <= 1024) {
            options.server.threads = static_cast<int>(number);
        } else if (option == "--proofs" && Number(value, 1, number) && number <= 1024) {
            options.proofs = static_cast<int>(number);
        } else if (option == "--timeout" && Number(value, 1, number) && number <= 3600) {
            options.server.timeoutSeconds = static_cast<int>(number);
        } else if (option == "--requests-per-minute" && Number(value, 0, number)) {
            options.server.requestsPerMinute = number;
        } else if (option == "--writes-per-minute" && Number(value, 0, number)) {
            options.server.writesPerMinute = number;
        } else if (option == "--threads" || option == "--proofs" || option == "--timeout" || option == "--requests-per-minute" ||
                   option == "--writes-per-minute") {
            problem = option + " takes a whole number, not " + value + ".";
            return false;
        } else {
            problem = "Unknown option " + option + ".";
            return false;
        }
    }
    // Both may be set; OpenStore in main then picks PostgreSQL.
    if (options.dataFolder.empty() && options.postgres.empty()) {
        problem = "Give --data FOLDER (the embedded store) or --postgres CONNECTION.";
        return false;
    }
    return true;
}
