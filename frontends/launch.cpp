// SPDX-License-Identifier: MIT
// The launcher: the common options on the command line, and a program's
// run on a machine from the builder.
#include "frontends/launch.h"

#include <csignal>
#include <iostream>
#include <map>
#include <set>

#include "frontends/displays.h"
#include "machine/escaped_text.h"

namespace pav {

// Carries a program from its command line to its exit status. AddCommonOptions ties each common
// option to a field of the caller's CommonOptions, and DescribeProgram sets the help style,
// version and footer; both have to come before ParseCommandLine, which fills the fields and
// answers --help itself. The CommonOptions object must therefore outlive the parse. RunProgram
// then builds the machine from those fields and hands it to the body, while GuardMain wraps the
// whole main so that an escaping exception becomes a message and status 1.
void AddCommonOptions(CLI::App& app, CommonOptions& o, ListedOptions listed) {
  // Options already on the app, such as CLI11's own help flag, lie before this index and keep
  // their group.
  const size_t before = app.get_options().size();
  std::vector<std::string> displays;
  // The accepted names come from the table of displays, so one added there is accepted here with
  // no other change.
  for (const Display& d : Displays()) displays.emplace_back(d.name);
  app.add_option("--display", o.display, DisplayNamesText())->check(CLI::IsMember(displays));
  app.add_option("--adapter", o.adapter, "vga, ega, cga, mda or hercules")
      ->check(CLI::IsMember({"vga", "ega", "cga", "mda", "hercules"}));
  app.add_flag("--no-mouse", o.noMouse, "run without a mouse driver");
  app.add_option("--keys", o.keys, "scripted input, typed before live input");
  app.add_option("--keys-file", o.keysFile, "scripted input from a file");
  app.add_option("--dump", o.dump, "write the screen as a screen file at the end");
  app.add_option("--trace", o.trace, "write the effect trace");
  app.add_option("--sound-log", o.soundLog, "write one line per speaker change");
  app.add_option("--wav", o.wav, "write what the speaker played as a WAV file");
  app.add_option("--record", o.record, "record the run: FILE.gif, FILE.cast, FILE.mp4, FILE.webm or a folder of PNG frames");
  app.add_option("--clock", o.clock, "headless: HH:MM:SS[.hh] start time, or real");
  app.add_option("--max-ticks", o.maxTicks, "headless: end the run after N virtual ticks")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--pace", o.pace, "display pacing: 0 for none, or CALL_US,CELL_US");
  app.add_option("--colors", o.colors, "terminal colours: auto, truecolor, 256 or 16")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16"}));
  app.add_flag("--ice", o.ice, "show the blink bit as bright background");
  app.add_option("--scale", o.scale, "window and video: whole scale factor");
  app.add_option("--aspect", o.aspect, "window and video: 4:3 or square")->check(CLI::IsMember({"4:3", "square"}));
  app.add_option("--mono-color", o.monoColor, "window and video: green, amber or white")
      ->check(CLI::IsMember({"green", "amber", "white"}));
  // An option in no group is accepted but not listed.
  static const std::set<std::string> kSoundOptions = {"--display", "--keys", "--keys-file", "--sound-log",
                                                      "--wav", "--clock", "--max-ticks"};
  std::vector<CLI::Option*> common = app.get_options();
  // Starts at the first option added above; ListedOptions::All skips the loop altogether.
  for (size_t i = before; i < common.size() && listed != ListedOptions::All; ++i) {
    // None hides every common option, Sound those outside the set. The set is matched by exact
    // name, so an option renamed above must be renamed there too, or it drops out of a sound
    // program's help.
    if (listed == ListedOptions::None || !kSoundOptions.count(common[i]->get_name())) common[i]->group("");
  }
}

std::string CommandTail(const std::vector<std::string>& words) {
  std::string tail;
  // The blank goes before each word but the first, so no words give "" and "a", "b" give "a b".
  // Blanks inside a word are not quoted.
  for (const std::string& w : words) tail += (tail.empty() ? "" : " ") + w;
  return tail;
}

namespace {

// "--NAME=" with nothing after the '=': CLI11 reads an empty value as none
// and takes the next word as the value instead (--keys= S.SPT would play
// PAVOLINA.SPT), so it is refused; "" when there is none.
std::string EmptyOptionValue(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // After a bare "--" the words are positional, so one that looks like an option is left alone.
    if (word == "--") break;
    // The first '=' must be the last character: "--keys=" has it at 6 of 7 characters and is
    // refused, while "--keys=a=" has its first '=' earlier and counts as having a value.
    if (word.size() > 3 && word.starts_with("--") && word.find('=') == word.size() - 1) return std::string(word);
  }
  return "";
}

}  // namespace

std::string UsageHint(const CLI::App& app) {
  // Only CLI11's standard formatter, or one derived from it as OptionFormatter is, can make the
  // usage line; with another kind the hint is the last sentence alone.
  auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
  std::string usage = formatter ? formatter->make_usage(&app, app.get_name()) : "";
  // CLI11 may put blank lines before the usage; they are cut so that it follows the message
  // directly.
  size_t first = usage.find_first_not_of('\n');
  return (first == std::string::npos ? "" : usage.substr(first)) + "Run with --help for more information.\n";
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  std::string problem;
  try {
    // Looked for before parsing, since CLI11 would already have taken the next word as the value.
    std::string empty = EmptyOptionValue(argc, argv);
    if (!empty.empty()) {
      // CLI11 takes the program's name from argv[0] while parsing, which is skipped on this path,
      // so the name is set by hand for the message below.
      if (app.get_name().empty() && argc > 0) app.name(argv[0]);
      problem = empty + " has an empty value: give one after the '=', or leave the option out";
    } else {
      app.parse(argc, argv);
      // -1 is no exit status, so the caller can tell "go on" from the 0 of --help.
      return -1;
    }
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    problem = e.what();
  }
  // Both kinds of problem end here, and CLI11's own error codes are replaced by 2, the status
  // promised for a bad command line.
  std::cerr << app.get_name() << ": " << problem << "\n" << UsageHint(app);
  return 2;
}

namespace {

// Every program's --help names an option's value as its man page does,
// "--display=MODE", where CLI11 would write "--display TEXT:{...}"; the
// value's name is the option's own text when it sets one.
class OptionFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    // Flags, options without a type name and positionals take no "=VALUE", so CLI11's own text
    // stands.
    if (option->get_type_size() == 0 || option->get_type_name().empty() || option->get_positional()) {
      return CLI::Formatter::make_option_opts(option);
    }
    if (!option->get_option_text().empty()) return "=" + option->get_option_text();
    // Names for values that are not files. An option missing here is shown with FILE, as
    // "--dump=FILE", so a new option that takes something else needs an entry or an option text of
    // its own.
    static const std::map<std::string, std::string> kValueNames = {
        {"--display", "MODE"}, {"--adapter", "ADAPTER"}, {"--keys", "FEED"}, {"--clock", "TIME"},
        {"--max-ticks", "N"},  {"--pace", "PACE"},       {"--colors", "COLORS"}, {"--scale", "N"},
        {"--aspect", "ASPECT"}, {"--mono-color", "COLOR"}, {"--printer", "PRINTER"}, {"--from", "KIND"},
        {"--to", "KIND"},      {"--offset", "ROWS[,COLS]"}, {"--width", "N"}};
    auto known = kValueNames.find(option->get_name());
    return "=" + (known == kValueNames.end() ? std::string("FILE") : known->second);
  }
};

}  // namespace

void DescribeProgram(CLI::App& app, const std::string& version, const std::string& statuses,
                     bool takesFeed) {
  // Has to be in place before parsing, because --help is printed from within ParseCommandLine.
  app.formatter(std::make_shared<OptionFormatter>());
  app.set_version_flag("--version", version);
  std::string footer = "\n" + statuses;
  if (takesFeed) {
    footer +=
        "\n\nInput feed (--keys, --keys-file): tokens separated by blanks: key names as tmux send-keys "
        "names them (Enter, Escape, F1, C-x, M-x, S-Right), other words typed as they are, \"...\" "
        "typed with its blanks, mouse:ROW,COL, mouse:left|right|middle, snap:FILE, and +N before a "
        "token for N ticks after the one before; see \"The input feed\" in the README.";
  }
  app.footer(footer);
}

int GuardMain(const char* program, const std::function<int()>& main) {
  // Past a file-size limit a write fails (and is reported) instead of
  // killing the program with a half-written file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return main();
  } catch (const std::exception& e) {
    // The exception's text may quote file names or other input, so control characters are escaped
    // before they reach the terminal.
    std::cerr << program << ": error: " << EscapeControls(e.what()) << "\n";
  } catch (...) {
    std::cerr << program << ": error: an unexpected failure\n";
  }
  return 1;
}

int RunProgram(const CommonOptions& o, const MachineSetup& setup, const ProgramBody& body) {
  BuiltMachine built;
  std::string error;
  // On a non-zero status the body never runs and the status becomes the program's own. The message
  // reads built.program, so BuildMachine has to set the name even when it fails.
  if (int status = BuildMachine(o, setup, built, error); status != 0) {
    std::cerr << built.program << ": " << EscapeControls(error) << "\n";
    return status;
  }
  return RunBuiltMachine(built, body);
}

int RunProgram(const CommonOptions& o, const std::string& argv0, const ProgramBody& body,
               const std::vector<std::string>& inputs) {
  // Fields of the set-up not assigned here keep their defaults; a caller that needs others uses
  // the overload above.
  MachineSetup setup;
  setup.programPath = argv0;
  setup.fromParent = true;
  setup.inputs = inputs;
  return RunProgram(o, setup, body);
}

}  // namespace pav
