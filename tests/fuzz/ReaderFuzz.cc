// Seeded mutation runs against each reader of outside files: preferences, save records, input
// scripts, scenes, prefabs, data assets, models and kept navigation meshes. Seeds are the files
// the game ships (or, for meshes, keeps) plus a few hostile ones; each case is a seed with a
// handful of random edits. A reader passes when every case returns (no crash, no hang), its
// messages stay short, and what it wrote still reads. A kept mesh's edits are given a good
// checksum again, so they reach the checks of its tiles rather than stopping at the sum.
//
//   tank_fuzz READER [--cases N | --seconds S] [--seed N]
//
//   tank_fuzz verify FILE...   (exits 1 unless every file is one whole JSON object)
//
// READER is prefs, saves, scripts, scenes, prefabs, assets, models, navmeshes or all. With --cases
// the run is N cases per reader, whatever the machine's speed, so it passes or fails by the code
// alone (CI runs it so); with --seconds it stops after S seconds or 100000 cases, for longer hunts.
// Without either it is 3 seconds. It prints how many cases ran and how many were refused, and exits
// 1 at the first broken rule, printing the case; a bad command line exits 2.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/RegisterTypes.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"
#include "platform/navigation/NavWorld.h"
#include "platform/render/Model.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TextFile.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr size_t kMaxMessage = 2000;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::string Deep(int depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
}

const std::vector<std::string>& HostileSeeds() {
    static const std::vector<std::string> seeds = {
        "",
        "{",
        "{\"a\": " + Deep(100000, '[', ']') + ", \"b\": 1}",
        "{\"events\": [" + Deep(5000, '[', ']') + "]}",
        "{\"" + std::string(200000, 'k') + "\": 1}",
        "{\"a\": 1e999, \"b\": -0, \"c\": 18446744073709551616, \"d\": \"\\ud800\"}",
        "[" + std::string(20000, '1').insert(1, ",") + "]",
    };
    return seeds;
}

// Numbers at and just past the ranges the data's fields declare, for the data readers: a
// changed number is often one of these, so the loader's range checks are probed at their edges.
std::vector<std::string>& LearnedNumbers() {
    static std::vector<std::string> numbers;
    return numbers;
}

void LearnLimits(const TypeRegistry& types) {
    std::vector<std::string>& numbers = LearnedNumbers();
    numbers.clear();
    auto add = [&](double d) {
        const std::string text = nlohmann::json(d).dump();
        if (std::find(numbers.begin(), numbers.end(), text) == numbers.end())
            numbers.push_back(text);
    };
    for (const FieldLimits& l : types.AllLimits())
        for (double edge : {l.min, l.max})
            if (std::isfinite(edge)) {
                add(edge);
                add(edge - 1);
                add(edge + 1);
                add(edge - 0.001);
                add(edge + 0.001);
            }
}

// Edits that break JSON in the ways that matter: tokens, structure, lengths, bytes.
std::string Mutate(std::string s, std::mt19937& rng, const std::vector<std::string>& seeds) {
    static const char* const tokens[] = {
        "[",  "]",   "{",  "}",  "\"", ",",       ":",    "null",       "true",    "1e308",
        "-1", "0.5", "{}", "[]", "\\", "\\u0000", "\xff", "2147483648", "\"t\": ", "\n"};
    auto pick = [&](size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
    };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        const size_t at = pick(s.size() + 1);
        switch (pick(8)) {
            case 0:  // flip a byte
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << pick(8));
                break;
            case 1:  // insert a token
                s.insert(at, tokens[pick(std::size(tokens))]);
                break;
            case 2:  // delete a run
                if (at < s.size()) s.erase(at, 1 + pick(std::min<size_t>(64, s.size() - at)));
                break;
            case 3:  // duplicate a run
                if (at < s.size()) s.insert(at, s.substr(at, 1 + pick(256)));
                break;
            case 4:  // cut short
                s.resize(at);
                break;
            case 5: {  // splice in part of another seed
                const std::string& other = seeds[pick(seeds.size())];
                const size_t from = pick(other.size() + 1);
                s.insert(at, other.substr(from, pick(512)));
                break;
            }
            case 6:  // nest deeper
                s.insert(at, std::string(1 + pick(100), "[{"[pick(2)]));
                break;
            default: {  // change a number
                const size_t digit = s.find_first_of("0123456789", at);
                const auto& learned = LearnedNumbers();
                if (digit == std::string::npos) break;
                if (!learned.empty() && pick(2)) {
                    // The whole number, for one at a declared limit's edge.
                    const size_t end = s.find_first_not_of("0123456789.eE+-", digit);
                    s.replace(digit, (end == std::string::npos ? s.size() : end) - digit,
                              learned[pick(learned.size())]);
                } else {
                    s.replace(digit, 1, tokens[9 + pick(4)]);
                }
                break;
            }
        }
    }
    return s;
}

// A run ends at maxCases, or earlier once `seconds` have passed (infinity: never).
struct Budget {
    double seconds;
    size_t maxCases = 100000;
};

using Mutator = std::function<std::string(std::string, std::mt19937&)>;

// Runs `one` on mutated seeds until the budget is spent. `one` returns false when the input was
// refused and throws std::logic_error when a rule broke. `mutate` replaces the text edits (for
// binary files).
int Run(const char* name, const std::vector<std::string>& shipped, Budget budget, uint32_t seed,
        const std::function<bool(const std::string&)>& one, const Mutator& mutate = nullptr) {
    std::vector<std::string> seeds = shipped;
    for (const auto& h : HostileSeeds()) seeds.push_back(h);
    std::mt19937 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    size_t cases = 0, refused = 0;
    for (; cases < budget.maxCases; ++cases) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            budget.seconds)
            break;
        // The first round gives each seed unchanged.
        std::string input;
        if (cases < seeds.size()) {
            input = seeds[cases];
        } else {
            const std::string& from =
                seeds[std::uniform_int_distribution<size_t>(0, seeds.size() - 1)(rng)];
            input = mutate ? mutate(from, rng) : Mutate(from, rng, seeds);
        }
        try {
            if (!one(input)) ++refused;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: case %zu broke a rule: %s\ninput (%zu bytes): %.400s\n", name,
                         cases, e.what(), input.size(), input.c_str());
            return 1;
        }
    }
    std::printf("%s: %zu cases from %zu seeds, %zu refused with a message, none broke a rule\n",
                name, cases, seeds.size(), refused);
    return 0;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error(what);
}
void ShortMessage(const std::string& m) {
    Require(!m.empty(), "a refusal without a message");
    Require(m.size() <= kMaxMessage, "a message of " + std::to_string(m.size()) + " bytes");
}

std::vector<std::string> ShippedFiles(const fs::path& assets, const std::string& under) {
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(assets / under))
        if (e.is_regular_file() && e.path().extension() == ".json")
            paths.push_back(fs::relative(e.path(), assets).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A copy of the assets folder that cases edit one file of at a time.
class AssetsCopy {
public:
    explicit AssetsCopy(const fs::path& from) {
        root = fs::temp_directory_path() / ("tank-fuzz-assets-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(from, root, fs::copy_options::recursive);
    }
    ~AssetsCopy() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

int FuzzData(const char* name, const std::string& under, Budget budget, uint32_t seed) {
    static TypeRegistry types;
    static bool registered = false;
    if (!registered) app::RegisterTypes(types), registered = true;
    LearnLimits(types);
    AssetsCopy copy(TANK_ASSETS_DIR);
    const std::vector<std::string> files = ShippedFiles(copy.root, under);
    std::vector<std::string> texts;
    for (const auto& f : files) texts.push_back(ReadAll(copy.root / f));
    size_t which = 0;
    std::mt19937 pickFile(seed);
    return Run(name, texts, budget, seed, [&](const std::string& input) {
        which = std::uniform_int_distribution<size_t>(0, files.size() - 1)(pickFile);
        const fs::path target = copy.root / files[which];
        WriteAll(target, input);
        AssetDatabase db(copy.root, types);
        SceneLoader loader(db);
        std::string error;
        bool ok = true;
        if (under == "scenes") {
            if (files[which] == "scenes/scenes.json") {
                ok = loader.LoadSceneList(&error);
            } else {
                ok = loader.BuildSceneFile(files[which], 1, error) != nullptr;
            }
        } else if (under == "prefabs") {
            ok = loader.InstantiatePrefab(files[which], &error) != nullptr;
        } else {
            try {
                db.LoadAsset(files[which]);
            } catch (const LoadError& e) {
                ok = false, error = e.what();
            }
        }
        WriteAll(target, texts[which]);
        if (!ok) ShortMessage(error);
        return ok;
    });
}

int FuzzPrefs(Budget budget, uint32_t seed) {
    const fs::path dir =
        fs::temp_directory_path() / ("tank-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<std::string> shipped = {
        "{\n  \"GDPR Accept\": 1,\n  \"Coins\": 1200,\n  \"Level\": 3\n}\n",
        "{\"Volume\": 7, \"Level\": 2, \"Level\": 4, \"Tutorial\": 0}"};
    const int code = Run("prefs", shipped, budget, seed, [&](const std::string& input) {
        WriteAll(dir / "prefs.json", input);
        LogCapture log;
        std::vector<std::string> keys;
        {
            PreferenceStore prefs(FileStore(*DataFolder::Open(dir)));
            keys = prefs.Keys();
            prefs.SetInt("Coins", 5);
        }
        for (const auto& line : log.Lines()) Require(line.size() <= kMaxMessage, "a long log line");
        // Whatever was there, the file now reads back with the new value and every old key.
        PreferenceStore again(FileStore(*DataFolder::Open(dir)));
        Require(again.GetInt("Coins", 0) == 5, "the change was lost");
        for (const auto& k : keys) Require(again.HasKey(k), "a key was lost: " + k);
        return log.Lines().empty();
    });
    fs::remove_all(dir);
    return code;
}

struct Stats {
    float speedPoint = 0;
    int32_t healthPoint = 0;
    int32_t damagePoint = 0;
    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &Stats::speedPoint);
        f.Field("healthPoint", &Stats::healthPoint);
        f.Field("damagePoint", &Stats::damagePoint);
    }
};

int FuzzSaves(Budget budget, uint32_t seed) {
    const std::vector<std::string> shipped = {RecordToJson(Stats{7.5f, 110, 3})};
    return Run("saves", shipped, budget, seed, [&](const std::string& input) {
        Stats s;
        std::string why;
        const bool ok = RecordFromJson(input, s, &why, "Player_Stats.json");
        if (!ok) ShortMessage(why);
        Require(why.size() <= kMaxMessage, "a long message");
        // What was read writes back and reads again the same.
        Stats back;
        Require(RecordFromJson(RecordToJson(s), back, &why) && why.empty(), "no round trip");
        return ok && why.empty();
    });
}

int FuzzScripts(Budget budget, uint32_t seed) {
    std::vector<std::string> shipped;
    for (const char* f : {"scripts/demo-input.json"})
        if (fs::exists(fs::path(TANK_ASSETS_DIR) / ".." / f))
            shipped.push_back(ReadAll(fs::path(TANK_ASSETS_DIR) / ".." / f));
    shipped.push_back(R"({"events": [{"t": 0.5, "click": "ConsentCanvas/Panel/AcceptButton"},
        {"t": 1.0, "key": "Space"}, {"t": 2.0, "joystick": [1.0, 0.0]}, {"t": 3.5, "joystick": null}]})");
    return Run("scripts", shipped, budget, seed, [&](const std::string& input) {
        ScriptedInput in;
        std::string error;
        const bool ok = in.Parse(input, &error);
        if (!ok) ShortMessage(error);
        return ok;
    });
}

// The shipped models, each loaded the way the game loads it: refused with a short message
// naming the file, or loaded whole.
int FuzzModels(Budget budget, uint32_t seed) {
    AssetsCopy copy(TANK_ASSETS_DIR);
    std::vector<std::string> files;
    // Shipped models are binary (.glb); an artist's may be text (.gltf), so one text file is
    // cased too, and each case lands in either kind.
    for (const auto& e : fs::directory_iterator(copy.root / "models"))
        if (e.path().extension() == ".gltf" || e.path().extension() == ".glb")
            files.push_back(fs::relative(e.path(), copy.root).string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "models: no model files under %s\n", (copy.root / "models").c_str());
        return 1;
    }
    std::vector<std::string> texts;
    for (const auto& f : files) texts.push_back(ReadAll(copy.root / f));
    files.push_back("models/artist.gltf");
    // An outside buffer beside a model, for the edits that splice in a URI.
    WriteAll(copy.root / "models/beside.bin", std::string(64, '\0'));
    texts.push_back(R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes":
        {"POSITION": 0}}]}], "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3",
        "count": 3}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"uri": "beside.bin", "byteLength": 64}]})");
    std::mt19937 pickFile(seed);
    return Run("models", texts, budget, seed, [&](const std::string& input) {
        const std::string path =
            files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(pickFile)];
        WriteAll(copy.root / path, input);
        try {
            std::unique_ptr<Model> m = Model::Load(copy.root / path, path);
            Require(m != nullptr, "a load that returned nothing");
            return true;
        } catch (const LoadError& e) {
            ShortMessage(e.what());
            Require(std::string(e.what()).rfind(path, 0) == 0, "a message not naming the file");
            return false;
        }
    });
}

// FNV-1a over all but the last eight bytes, written there: the kept mesh's own checksum.
void SealMesh(std::string& bytes) {
    if (bytes.size() < 8) return;
    uint64_t sum = 0xCBF29CE484222325ull;
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        sum = (sum ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
}

// Edits for a binary file: bytes flipped, whole 32-bit fields set to values at the ends of
// their ranges, runs cut or repeated; then the checksum is made good again.
std::string MutateMesh(std::string s, std::mt19937& rng) {
    auto pick = [&](size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
    };
    static const uint32_t words[] = {0,          1,          2,          3,
                                     6,          0xFFFF,     0x10000,    0x7FFFFFFF,
                                     0x80000000, 0xFFFFFFFF, 0xFFFFFFF0, 0x7FC00000 /* NaN */,
                                     0x7F800000 /* inf */};
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = pick(s.size());
        switch (pick(5)) {
            case 0:
                s[at] ^= static_cast<char>(1 << pick(8));
                break;
            case 1:
            case 2: {
                const size_t word = at & ~size_t(3);
                if (word + 4 <= s.size())
                    std::memcpy(s.data() + word, &words[pick(std::size(words))], 4);
                break;
            }
            case 3:
                s.erase(at, 1 + pick(std::min<size_t>(256, s.size() - at)));
                break;
            default:
                s.insert(at, s.substr(at, 1 + pick(256)));
                break;
        }
    }
    SealMesh(s);
    return s;
}

// Kept navigation meshes: a mesh built and kept, edited, then a level built through it. The
// build must stand whatever the file held (refused and rebuilt, or read), and a mesh it read
// must answer paths and move an agent.
int FuzzNavMeshes(Budget budget, uint32_t seed) {
    const fs::path dir =
        fs::temp_directory_path() / ("tank-fuzz-navmesh-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "level.navmesh";
    NavBuildInput input;
    input.walkable.vertices = {{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}};
    input.walkable.indices = {0, 1, 2, 0, 2, 3};
    input.obstacleBoxes.push_back({{30, 1.5f, 30}, {4, 1.5f, 4}, 0.0f});
    std::string error;
    {
        NavWorld first;
        if (!first.Build(input, &error, file)) {
            std::fprintf(stderr, "navmeshes: the seed mesh cannot be built: %s\n", error.c_str());
            return 1;
        }
    }
    const std::vector<std::string> kept = {ReadAll(file)};
    const int code = Run(
        "navmeshes", kept, budget, seed,
        [&](const std::string& bytes) {
            WriteAll(file, bytes);
            NavWorld world;
            std::string why;
            Require(world.Build(input, &why, file), "the level was not built: " + why);
            const bool read = world.LastBuildStats().fromCache;
            std::vector<glm::vec3> corners;
            world.FindPath({5, 0, 5}, {55, 0, 55}, corners);
            world.FindPath({30, 0, 5}, {30, 0, 55}, corners);
            NavAgentParams params;
            const NavAgentId agent = world.AddAgent({5, 0, 5}, params);
            world.SetDestination(agent, {55, 0, 55});
            for (int i = 0; i < 10; ++i) world.Update(0.1f);
            return read;
        },
        MutateMesh);
    fs::remove_all(dir);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: tank_fuzz prefs|saves|scripts|scenes|prefabs|assets|models|navmeshes|"
                     "all [--cases N | --seconds S] [--seed N]\n");
        return 2;
    }
    const std::string reader = argv[1];
    if (reader == "verify") {
        // Every file named must be one whole JSON object, read the way the game reads it.
        int bad = 0;
        for (int i = 2; i < argc; ++i) {
            std::string text, why;
            nlohmann::json doc;
            if (ReadTextFile(argv[i], kMaxAssetFileBytes, text, why) != TextFileStatus::Read)
                std::fprintf(stderr, "%s: cannot read (%s)\n", argv[i], why.c_str()), ++bad;
            else if (!ParseJson(text, doc, why) || !doc.is_object())
                std::fprintf(stderr, "%s: %s\n", argv[i],
                             why.empty() ? "not an object" : why.c_str()),
                    ++bad;
        }
        return bad ? 1 : 0;
    }
    const char* const readers[] = {"prefs",  "saves",  "scripts",   "scenes", "prefabs",
                                   "assets", "models", "navmeshes", "all"};
    if (std::find(std::begin(readers), std::end(readers), reader) == std::end(readers)) {
        std::fprintf(stderr, "tank_fuzz: unknown reader '%s'\n", reader.c_str());
        return 2;
    }
    Budget budget{3};
    uint32_t seed = 1;
    bool timed = false, counted = false;
    for (int i = 2; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tank_fuzz: %s needs a value\n", flag.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        char* end = nullptr;
        errno = 0;
        if (flag == "--seconds") {
            budget.seconds = std::strtod(value.c_str(), &end);
            timed = true;
            if (*end || errno || !(budget.seconds > 0)) end = nullptr;
        } else if (flag == "--cases") {
            const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
            budget.maxCases = static_cast<size_t>(n);
            budget.seconds = std::numeric_limits<double>::infinity();
            counted = true;
            if (*end || errno || n == 0 || value[0] == '-') end = nullptr;
        } else if (flag == "--seed") {
            const unsigned long n = std::strtoul(value.c_str(), &end, 10);
            seed = static_cast<uint32_t>(n);
            if (*end || errno || n > UINT32_MAX || value[0] == '-') end = nullptr;
        } else {
            std::fprintf(stderr, "tank_fuzz: unknown flag '%s'\n", flag.c_str());
            return 2;
        }
        if (!end || value.empty()) {
            // --seed takes 0 as well; the counts and times must be above it.
            std::fprintf(stderr, "tank_fuzz: %s takes a %s number, not '%s'\n", flag.c_str(),
                         flag == "--seed" ? "whole" : "positive", value.c_str());
            return 2;
        }
    }
    if (timed && counted) {
        std::fprintf(stderr, "tank_fuzz: give --cases or --seconds, not both\n");
        return 2;
    }
    // The readers log every refusal; the run reports only what breaks. Long lines still break it.
    Log::SetSink([](LogLevel, std::string_view line) {
        if (line.size() > kMaxMessage) {
            std::fprintf(stderr, "a log line of %zu bytes: %.200s\n", line.size(), line.data());
            std::abort();
        }
    });
    int code = 0;
    const bool all = reader == "all";
    if (all || reader == "prefs") code |= FuzzPrefs(budget, seed);
    if (all || reader == "saves") code |= FuzzSaves(budget, seed);
    if (all || reader == "scripts") code |= FuzzScripts(budget, seed);
    if (all || reader == "scenes") code |= FuzzData("scenes", "scenes", budget, seed);
    if (all || reader == "prefabs") code |= FuzzData("prefabs", "prefabs", budget, seed);
    if (all || reader == "assets") code |= FuzzData("assets", "data", budget, seed);
    if (all || reader == "models") code |= FuzzModels(budget, seed);
    if (all || reader == "navmeshes") code |= FuzzNavMeshes(budget, seed);
    return code;
}
