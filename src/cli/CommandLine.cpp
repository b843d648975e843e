/*
 * Builds the strewmark-cli parser with CLI11, one subcommand per command, each binding its options
 * into a local options struct. It then calls the Run function of whichever command was parsed and
 * returns that status. Help comes from hand-written tables: HelpText joins every command's part
 * between a head and a tail, and CommandHelpText shows one part. Seed, threads, engine, layer and
 * stage are first taken as text, checked by validators during parsing, and converted only after
 * parsing succeeds. Usage errors are written to `err` with the program-name prefix and end with
 * ExitUsage.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliHost.h"
#include "cli/LibraryCommands.h"
#include "cli/CliMessages.h"
#include "cli/RenderCommand.h"
#include "model/RestrictionKinds.h"
#include "placement/GroupChance.h"

namespace stmk::cli {

namespace {

/// One command's part of the help: its name and its usage with its options.
struct CommandHelp {
  // Must equal the subcommand's name, since CommandHelpText matches "COMMAND --help" on it.
  std::string_view Name;
  std::string_view Text;
};

constexpr std::string_view kHelpHead =
    "strewmark-cli: places map features by a Strewmark profile, without a window.\n\nUsage:\n";

// The entries print in this order in the full help. A tenth entry needs the size raised, while
// fewer initializers would leave empty entries that add nothing.
constexpr std::array<CommandHelp, 9> kCommandHelp{{
    {"info", R"(  strewmark-cli info PROFILE [--cells]
      The profile as JSON on stdout (older versions shown converted).
      --cells              also list the heightmap's cells
)"},
    {"from-json", R"(  strewmark-cli from-json JSON -o OUT.stmk
      Writes the profile that JSON describes, in the form info --cells prints it
      (every field; "-" reads standard input). Each value must lie within the
      bounds the windows take; otherwise the field is named, nothing is written
      and the exit status is 2.
      -o OUT.stmk          the profile to write
)"},
    {"place",
     R"(  strewmark-cli place PROFILE [--heightmap MAP.tnt] [--seed N] [--engine fast|reference]
                        [--threads N] [--ignore-heightmap-overlap] [-o OUT.stmk] [--json]
                        [--dry-run [--features DIR]]
      Runs the placement and saves the profile with its placed features.
      Without --seed the seed comes from the clock and is printed after the log.
      Ctrl+C (or SIGTERM) stops the run and writes nothing; a second Ctrl+C
      ends at once.
      --heightmap MAP.tnt  take the heightmap from MAP.tnt (area reset to the whole map)
      --seed N             seed of the generator (decimal, 0 to 18446744073709551615);
                           the clock when absent
      --engine KIND        fast (default) or reference; both place the same features
      --threads N          threads of the fast engine, 1 or more (default: all cores);
                           every count places the same features
      --ignore-heightmap-overlap
                           answer Yes when the area overlaps the heightmap (else the run ends)
      -o OUT.stmk          where to save (default: PROFILE itself, replaced safely)
      --json               print the seed, the number of placed features and the
                           profile written as JSON on stdout
      --dry-run            run as above but write nothing; print each group's index,
                           name and number of placed features, a line a group (with
                           --json: the seed, the number and the groups on stdout)
      --features DIR       with --dry-run: also count the placed features whose
                           footprints (from the feature library under DIR) overlap
                           another's or a feature on the --heightmap map
)"},
    {"implant",
     R"(  strewmark-cli implant PROFILE MAP.tnt [--merge-tiles] [--overwrite] [--remove-unused]
                        [-o OUT.tnt] [--json]
      Implants the placed features into MAP.tnt and prints how many were written,
      skipped outside the map and skipped on cells that held a feature.
      --merge-tiles        merge identical tile graphics
      --overwrite          new features/voids overwrite old ones where they conflict
      --remove-unused      remove feature names that no cell uses
      -o OUT.tnt           write OUT.tnt and leave MAP.tnt untouched (default: MAP.tnt
                           itself, replaced safely)
      --json               print the three counts and the map written as JSON on stdout
)"},
    {"export-ota", R"(  strewmark-cli export-ota PROFILE OUT.txt
      Saves the placed features as OTA text; an existing OUT.txt is replaced.
)"},
    {"render",
     R"(  strewmark-cli render PROFILE -o OUT.png [--scale S] [--group G --layer features|mask|both]
                        [--map-features MAP.tnt]
      Draws the map as PNG: heights, and the placed features in their groups' colours.
      --scale S            S x S pixels a tile (1 to 64, default 1)
      --group G            only group G (0 is the first group)
      --layer KIND         features (default), mask (group G's chance of each area tile)
                           or both
      --map-features MAP.tnt
                           also draw the features already on MAP.tnt, each tile green
                           (0, 255, 0) under the placed features; MAP.tnt is only read
      --map-picture MAP.tnt
                           draw MAP.tnt's own picture (its tile graphics through the palette)
                           in place of the heights; MAP.tnt is only read
      --palette FILE       the palette of the map picture (1024 or 768 bytes raw, JASC-PAL,
                           RIFF PAL or GIMP); default: palette.pal in the program's folder,
                           else beside MAP.tnt (exit status 2 when there is none)
      -o OUT.png           the picture to write
)"},
    {"weights",
     R"(  strewmark-cli weights PROFILE --group G [--stage all|edge|height|slope|groups|locations]
                        -o OUT.pgm
      Writes group G's chance of surviving its masks per area tile as a 16-bit PGM
      (P5, maxval 65535, big-endian samples, round(65535 * chance)), the area's
      top-left tile first; the groups before G are measured by the placed features.
      --stage KIND         all stages (default) or one of them
)"},
    {"features", R"(  strewmark-cli features DIR [--json]
      Lists the feature library: every .tdf file under DIR, sub-folders included, a
      line a feature: name, world, category, footprint (XxZ, - for none) and file,
      separated by tabs. Damaged files are skipped and named on stderr with their
      line, and so is every name defined twice (the first file's is used).
      --json               an array of {Name, World, Category, FootprintX, FootprintZ,
                           File} on stdout (a footprint the file leaves out is null)
)"},
    {"check", R"(  strewmark-cli check PROFILE [--features DIR] [--map MAP.tnt] [--json]
      Lists each group's feature names that neither the library under DIR nor the
      map's names hold, and the placed features whose footprints (from the library;
      one tile without it) overlap another placed feature's or a feature on MAP.tnt.
      Exit status 0 when there are none, 1 when there are.
      --features DIR       the feature library (without it the names are not checked)
      --map MAP.tnt        the map whose names count as known and whose features
                           are checked against; MAP.tnt is only read
      --json               {UnknownNames: [{Group, GroupName, Name}], FootprintOverlaps:
                           [{Group, GroupName, Name, TileY, TileX, WithPlaced,
                           WithMapFeature}]} on stdout
)"},
}};

// The exit statuses listed here must stay in step with ExitStatus, the check command and the
// signal statuses of a stopped placement.
constexpr std::string_view kHelpTail = R"(  strewmark-cli --help | --version
  strewmark-cli COMMAND --help     the usage of one command

The progress log and all messages go to stderr.
Exit status: 0 done; 1 the operation failed or a start check ended the run
(check: or found unknown names or overlaps); 2 wrong usage or a JSON document
from-json refuses; 130 (SIGINT) or 143 (SIGTERM) when a signal stopped the placement.
)";

}  // namespace

std::string HelpText() {
  std::string text(kHelpHead);
  for (const CommandHelp& command : kCommandHelp) {
    text += command.Text;
  }
  text += kHelpTail;
  return text;
}

// A name that matches no entry falls back to the full help rather than printing nothing.
std::string CommandHelpText(std::string_view command) {
  for (const CommandHelp& c : kCommandHelp) {
    if (c.Name == command) {
      return "Usage:\n" + std::string(c.Text);
    }
  }
  return HelpText();
}

namespace {

constexpr const char* kVersionText = "strewmark-cli 6";
// The upper bound of --threads, used both in the check and in its error text.
constexpr int kMaxThreads = 4096;

/// Reads a decimal unsigned 64-bit number: digits only, no sign, no prefix.
std::string CheckDecimalSeed(const std::string& text) {
  // Validators return an empty string to accept and a message to refuse. For example, "12abc"
  // parses 12 but leaves next short of end, and "18446744073709551616" overflows, so from_chars
  // reports an error; both are refused.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, ec] = std::from_chars(text.data(), end, value);
  // Together with next == end, this makes the whole text plain digits, so a sign, spaces or a
  // prefix such as "0x" are refused before any number is taken.
  const bool digitsOnly = text.find_first_not_of("0123456789") == std::string::npos;
  if (text.empty() || !digitsOnly || ec != std::errc() || next != end) {
    return "a decimal number from 0 to 18446744073709551615 is needed, not '" + text + "'";
  }
  return {};
}

/// Reads a thread count: a decimal number from 1 to 4096.
std::string CheckThreadCount(const std::string& text) {
  // "0" passes the digit checks but fails value < 1; "4097" fails the upper bound; a digit string
  // too long for int fails through from_chars' error.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [next, ec] = std::from_chars(text.data(), end, value);
  const bool digitsOnly = text.find_first_not_of("0123456789") == std::string::npos;
  if (text.empty() || !digitsOnly || ec != std::errc() || next != end || value < 1 ||
      value > kMaxThreads) {
    return "a number of threads from 1 to " + std::to_string(kMaxThreads) + " is needed, not '" +
           text + "'";
  }
  return {};
}

// The result of from_chars is ignored, because this runs only after CheckDecimalSeed has accepted
// the same text.
std::uint64_t ParseSeed(const std::string& text) {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/// The chance stages a --stage name stands for ("all" or a kind's stage).
std::uint32_t StageBits(const std::string& name) {
  // A name for which KindOfStage finds no kind yields every stage's bits (ChanceAll); any other
  // name yields that kind's single stage bit.
  const auto kind = KindOfStage(name);
  return kind ? KindInfo(*kind).StageBit : std::uint32_t{ChanceAll};
}

/// "all" and every restriction kind's stage name, in stage order.
std::vector<std::string> StageNames() {
  // Serves as the IsMember list for --stage, so the names accepted there follow kRestrictionKinds
  // without being written twice.
  std::vector<std::string> names = {"all"};
  for (const RestrictionKindInfo& kind : kRestrictionKinds) {
    names.emplace_back(kind.StageName);
  }
  return names;
}

/// The first line of a CLI11 message, which may span several.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

// Help, version and JSON results go to `out`; parse errors and the host's messages go to `err`.
// The options structs are locals bound to CLI11 by reference, so they are filled by parse and read
// during dispatch in this same call.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Places map features by a Strewmark profile, without a window.", "strewmark-cli"};
  // Exactly one command per call; no command, or two, is a parse error ending with ExitUsage.
  app.require_subcommand(1);
  // CLI11 throws CallForVersion for this flag, and the handler below prints kVersionText itself.
  app.set_version_flag("--version", kVersionText, "Print the version and end");

  InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand("info", "The profile as JSON on stdout");
  infoCommand->add_option("PROFILE", info.ProfilePath, "Profile file (.stmk)")->required();
  infoCommand->add_flag("--cells", info.Cells, "Also list the heightmap's cells");

  FromJsonOptions fromJson;
  CLI::App* fromJsonCommand =
      app.add_subcommand("from-json", "Write a profile from the JSON info prints");
  fromJsonCommand->add_option("JSON", fromJson.JsonPath, "JSON file (- for standard input)")
      ->required();
  fromJsonCommand->add_option("-o", fromJson.OutputPath, "Profile file to write")->required();

  PlaceOptions place;
  // Stays empty unless --seed is given, since the validator refuses an empty seed; the dispatch
  // relies on this to tell a clock seed from a given one.
  std::string seedText;
  std::string engineName = "fast";
  std::string threadsText;
  CLI::App* placeCommand = app.add_subcommand("place", "Run the placement");
  placeCommand->add_option("PROFILE", place.ProfilePath, "Profile file (.stmk)")->required();
  placeCommand->add_option("--heightmap", place.HeightmapPath, "TNT map to take heights from");
  placeCommand->add_option("--seed", seedText, "Seed of the generator")
      ->check(CLI::Validator(CheckDecimalSeed, "N"));
  // Any other engine name is refused during parsing, so the later mapping only has to separate
  // "reference" from "fast".
  placeCommand->add_option("--engine", engineName, "fast or reference")
      ->check(CLI::IsMember({"fast", "reference"}));
  // Taken as text, so the validator sees exactly what was typed; an absent option leaves Threads
  // at 0, meaning all cores.
  placeCommand->add_option("--threads", threadsText, "Threads of the fast engine")
      ->check(CLI::Validator(CheckThreadCount, "N"));
  placeCommand->add_flag("--ignore-heightmap-overlap", place.IgnoreHeightmapOverlap,
                         "Go on when the area overlaps the heightmap");
  placeCommand->add_option("-o", place.OutputPath, "Where to save the profile");
  placeCommand->add_flag("--json", place.Json, "The seed and the count as JSON on stdout");
  placeCommand->add_flag("--dry-run", place.DryRun, "Run and count per group, write nothing");
  // Accepted without --dry-run too, but RunPlace reads the library only on a dry run.
  placeCommand->add_option("--features", place.FeaturesFolder,
                           "With --dry-run: count overlapping footprints");

  ImplantOptions implant;
  CLI::App* implantCommand = app.add_subcommand("implant", "Implant into a TNT map");
  implantCommand->add_option("PROFILE", implant.ProfilePath, "Profile file (.stmk)")->required();
  implantCommand->add_option("MAP", implant.MapPath, "TNT map")->required();
  implantCommand->add_flag("--merge-tiles", implant.MergeTiles, "Merge identical tile graphics");
  implantCommand->add_flag("--overwrite", implant.Overwrite, "New features overwrite old ones");
  implantCommand->add_flag("--remove-unused", implant.RemoveUnused,
                           "Remove feature names that no cell uses");
  implantCommand->add_option("-o", implant.OutputPath, "Where to write the map");
  implantCommand->add_flag("--json", implant.Json, "The counts as JSON on stdout");

  ExportOtaOptions exportOta;
  CLI::App* exportCommand = app.add_subcommand("export-ota", "Save as OTA text");
  exportCommand->add_option("PROFILE", exportOta.ProfilePath, "Profile file (.stmk)")->required();
  exportCommand->add_option("OUT", exportOta.OutputPath, "OTA text file")->required();

  RenderOptions render;
  std::string layerName = "features";
  CLI::App* renderCommand = app.add_subcommand("render", "Draw the map as PNG");
  renderCommand->add_option("PROFILE", render.ProfilePath, "Profile file (.stmk)")->required();
  renderCommand->add_option("-o", render.OutputPath, "PNG file to write")->required();
  // The range check runs while parsing, so RunRender never receives a scale outside 1 to 64.
  renderCommand->add_option("--scale", render.Scale, "Pixels a tile")->check(CLI::Range(1, 64));
  renderCommand->add_option("--group", render.Group, "Group index");
  renderCommand->add_option("--layer", layerName, "features, mask or both")
      ->check(CLI::IsMember({"features", "mask", "both"}));
  renderCommand->add_option("--map-features", render.MapFeaturesPath,
                            "TNT map whose features are drawn");
  // The option is kept so that --palette can name it as a requirement.
  CLI::Option* mapPicture = renderCommand->add_option("--map-picture", render.MapPicturePath,
                                                      "TNT map whose own picture is drawn");
  // --palette without --map-picture is a parse error, ending with ExitUsage.
  renderCommand->add_option("--palette", render.PalettePath, "Palette of the map picture")
      ->needs(mapPicture);

  WeightsOptions weights;
  std::string stageName = "all";
  CLI::App* weightsCommand = app.add_subcommand("weights", "Write a group's chance per tile");
  weightsCommand->add_option("PROFILE", weights.ProfilePath, "Profile file (.stmk)")->required();
  // Unlike for render, a group is required here, so weights never runs without one.
  weightsCommand->add_option("--group", weights.Group, "Group index")->required();
  weightsCommand->add_option("--stage", stageName, "all, edge, height, slope, groups or locations")
      ->check(CLI::IsMember(StageNames()));
  weightsCommand->add_option("-o", weights.OutputPath, "PGM file to write")->required();

  FeaturesOptions features;
  CLI::App* featuresCommand = app.add_subcommand("features", "List a feature library");
  featuresCommand->add_option("DIR", features.Folder, "Folder of .tdf files")->required();
  featuresCommand->add_flag("--json", features.Json, "The features as JSON on stdout");

  CheckOptions check;
  CLI::App* checkCommand = app.add_subcommand("check", "Check names and footprints");
  checkCommand->add_option("PROFILE", check.ProfilePath, "Profile file (.stmk)")->required();
  checkCommand->add_option("--features", check.FeaturesFolder, "Folder of .tdf files");
  checkCommand->add_option("--map", check.MapPath, "TNT map whose names and features count");
  checkCommand->add_flag("--json", check.Json, "The findings as JSON on stdout");

  // A first word that names no command is said to be one, rather than
  // leaving the parser to ask for a command.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string first = argv[1];
    const auto named = app.get_subcommands(
        [&first](const CLI::App* command) { return command->get_name() == first; });
    if (named.empty()) {
      err << "strewmark-cli: " << messages::UnknownCommand(first)
          << " (see strewmark-cli --help)\n";
      return ExitUsage;
    }
  }

  try {
    // Help, version and every parse error arrive as exceptions, each handled below with its own
    // status.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // "COMMAND --help" shows that command alone, "--help" the overview.
    const auto chosen = app.get_subcommands();
    // get_subcommands lists the parsed commands, so "place --help" shows only place's part; a bare
    // --help shows the whole text.
    out << (chosen.empty() ? HelpText() : CommandHelpText(chosen.front()->get_name()));
    return ExitDone;
  } catch (const CLI::CallForAllHelp&) {
    out << HelpText();
    return ExitDone;
  } catch (const CLI::CallForVersion&) {
    out << kVersionText << '\n';
    return ExitDone;
  } catch (const CLI::ParseError& e) {
    // CLI11 messages can span several lines; only the first is kept, followed by the hint to
    // --help.
    err << "strewmark-cli: " << FirstLine(e.what()) << " (see strewmark-cli --help)\n";
    return ExitUsage;
  }

  // The host exists only after a successful parse, so help, version and usage errors never go
  // through it.
  CliHost host(err);
  if (infoCommand->parsed()) {
    return RunInfo(info, host, out);
  }
  if (fromJsonCommand->parsed()) {
    return RunFromJson(fromJson, host, std::cin);
  }
  if (placeCommand->parsed()) {
    // An empty seedText means no --seed, so Seed stays unset and RunPlace seeds from the clock.
    if (!seedText.empty()) {
      place.Seed = ParseSeed(seedText);
    }
    place.Engine = engineName == "reference" ? EngineKind::Reference : EngineKind::Fast;
    if (!threadsText.empty()) {
      // The text already passed CheckThreadCount, so it holds a number from 1 to 4096 and stoi
      // converts it without error.
      place.Threads = std::stoi(threadsText);
    }
    return RunPlace(place, host, out);
  }
  if (renderCommand->parsed()) {
    // "features" is the default name, so a missing --layer maps to Features.
    render.Layer = layerName == "mask"   ? RenderLayer::Mask
                   : layerName == "both" ? RenderLayer::Both
                                         : RenderLayer::Features;
    // CLI11 cannot express that mask and both need --group, so this is checked here and reported
    // as a usage error with exit status 2.
    if (render.Layer != RenderLayer::Features && !render.Group) {
      err << "strewmark-cli: --layer " << layerName
          << " needs --group (see strewmark-cli --help)\n";
      return ExitUsage;
    }
    return RunRender(render, host);
  }
  if (weightsCommand->parsed()) {
    // The stage name has already passed IsMember, so the bits come from a known name.
    weights.Stages = StageBits(stageName);
    return RunWeights(weights, host);
  }
  if (implantCommand->parsed()) {
    return RunImplant(implant, host, out);
  }
  if (featuresCommand->parsed()) {
    return RunFeatures(features, host, out);
  }
  if (checkCommand->parsed()) {
    return RunCheck(check, host, out);
  }
  // With exactly one command required and every other one tested above, reaching this point means
  // export-ota was parsed.
  return RunExportOta(exportOta, host);
}

}  // namespace stmk::cli
