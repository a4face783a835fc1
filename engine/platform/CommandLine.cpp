/*
 * Turns the argument list into a HostOptions in one left-to-right pass, with a fixed help text
 * beside it. Options that take a value pull the next argument through a lambda that advances the
 * loop, and numbers go through a strict parser. Checks that involve two options wait until the
 * pass is over, so the options may come in any order. The first problem found fills the error text
 * and ends the parse with nullopt.
 */
#include "engine/platform/CommandLine.h"

#include "engine/services/Analytics.h"

#include <fmt/format.h>
#include <charconv>

namespace engine {
namespace {
// Accepts a string only when the whole of it is a number: "12" passes, while "12x" stops at the x,
// short of the end, and fails. Empty text, a leading space or plus sign and a value too large for
// T fail as well. `out` may already be written when this returns false, as with "12x".
template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

std::string CommandLineHelp() {
    return "Usage: posse [options]\n"
           "  --headless           run without a window or sound\n"
           "  --frames N           run N frames, then exit\n"
           "  --scene NAME         boot the scene NAME from the scene list; a level's scene plays\n"
           "                       that level (saved progress is left as it was)\n"
           "  --level N            play level N (1 is the first; saved progress is left as it was)\n"
           "  --seed N             seed of the random generator (default 1)\n"
           "  --data-dir DIR       where saved data lives (default: the user's data directory)\n"
           "  --content DIR        content folder (default: the built-in one)\n"
           "  --size WxH           screen size in pixels (default 1080x1920)\n"
           "  --screenshot FILE    render offscreen and write a PNG after the last frame\n"
           "  --autoplay           a bot plays the levels through the touch screen, like a player\n"
           "  --levels N           with --autoplay: play N levels in a row, print a table per level, exit\n"
           "                       (0 when all were won)\n"
           "  --input-script FILE  feed timed pointer events from FILE (headless)\n"
           "  --report FILE        write a JSON report of the run's end state (docs/run-report.md)\n"
           "  --analytics-endpoint URL\n"
           "                       send analytics events to the collector at URL (http://host:port/path;\n"
           "                       default: the project settings' endpoint, none as shipped)\n"
           "  --quiet              print warnings and errors only\n"
           "  --debug              show the debug controls (the gameplay window's win and lose buttons)\n"
           "  --check-content      check every scene of the scene list and what it uses, print each\n"
           "                       problem as 'file: object path: field: what is wrong'; exit 0 when clean\n"
           "  --help               show this text\n";
}

// A repeated option overwrites its earlier value. --help only sets a flag, so a bad option after
// it is still reported.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the option's value, so the loop does not read it as an option next. `a`
        // still refers to the option itself, which lets messages name it. The value is not judged
        // here: `--frames -5` hands over "-5" and the range check below refuses it. Null means the
        // list ended and `error` is set.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs {}", a, what);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            auto v = value("a number of levels");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.levels) || o.levels < 1) {
                error = fmt::format("--levels: '{}' is not a number of levels (1 or more)", *v);
                return std::nullopt;
            }
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            // Zero is a valid count, but negatives are refused because -1 is the default that
            // stands for no count given.
            if (!ParseNumber(*v, o.frames) || o.frames < 0) {
                error = fmt::format("--frames: '{}' is not a frame count", *v);
                return std::nullopt;
            }
        } else if (a == "--level") {
            auto v = value("a level number");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.level) || o.level < 1) {
                error = fmt::format("--level: '{}' is not a level number (1 is the first)", *v);
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            // The seed is unsigned, so the parser itself refuses "-1" and no range check is
            // needed.
            if (!ParseNumber(*v, o.seed)) {
                error = fmt::format("--seed: '{}' is not a number", *v);
                return std::nullopt;
            }
        } else if (a == "--size") {
            auto v = value("WxH");
            if (!v) return std::nullopt;
            auto x = v->find('x');
            // The npos test comes first because both substr calls need a real position. "800x600"
            // splits at 3 into "800" and "600"; "800x" leaves an empty height and "800x600x2" the
            // height "600x2", both refused.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), o.width) ||
                !ParseNumber(v->substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
                error = fmt::format("--size: '{}' is not WxH", *v);
                return std::nullopt;
            }
        } else if (a == "--scene" || a == "--data-dir" || a == "--content" || a == "--screenshot" ||
                   a == "--input-script" || a == "--report" || a == "--analytics-endpoint") {
            auto v = value("a value");
            if (!v) return std::nullopt;
            // An empty value would silently mean the default (for --data-dir: the player's real data).
            if (v->empty()) {
                error = fmt::format("{} needs a value, not an empty one", a);
                return std::nullopt;
            }
            // The last branch takes whatever is left, so an option added to the condition above
            // but not to this chain would be stored as the input script.
            std::string& field = a == "--scene"                ? o.scene
                                 : a == "--data-dir"           ? o.dataDir
                                 : a == "--content"            ? o.contentDir
                                 : a == "--screenshot"         ? o.screenshot
                                 : a == "--report"             ? o.report
                                 : a == "--analytics-endpoint" ? o.analyticsEndpoint
                                                               : o.inputScript;
            field = *v;
        } else {
            error = fmt::format("unknown option '{}' (see --help)", a);
            return std::nullopt;
        }
    }
    // `levels` is 0 unless the option was given, since parsing demands 1 or more.
    if (o.levels > 0 && !o.autoplay) {
        error = "--levels is for --autoplay (the bot plays that many levels)";
        return std::nullopt;
    }
    if (!o.analyticsEndpoint.empty() && !Analytics::IsEndpoint(o.analyticsEndpoint)) {
        error = fmt::format("--analytics-endpoint: '{}' is not an http:// or https:// URL", o.analyticsEndpoint);
        return std::nullopt;
    }
    if (o.level > 0 && !o.scene.empty()) {
        error = "--level and --scene both choose what to play; give one";
        return std::nullopt;
    }
    return o;
}

} // namespace engine
