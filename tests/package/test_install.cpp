// The game as players get it: installed under a prefix of its own and started
// through its launcher from anywhere; and as a Debian package, installed with
// apt, started from the PATH, and removed again without a trace.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status;
    std::string output; // stdout and stderr together
};

Ran run(const std::string& command) {
    Ran r{-1, ""};
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
            r.output.append(chunk, n);
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A fresh folder that anyone may read (apt's download user too), removed
// with everything in it when the test is done, passed or not.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& stem) {
        std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            abort();
        path = pattern;
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Width and height from a PNG's header.
std::pair<int, int> png_size(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {0};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be32 = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be32(16), be32(20)};
}

// Starts `program` in `cwd` as a player would, sees the opening caption, and
// leaves: any key ends the caption, Escape on the title ends the game.
void starts_and_leaves(const std::string& program, const fs::path& cwd, const std::string& label) {
    GameSession game(cwd.string(), label);
    game.program = program;
    ASSERT_TRUE(game.launch()) << program << ": " << game.errors();
    Shot caption = watch_for(game, shows_caption, 6);
    EXPECT_GT(caption.w, 0) << program << " from " << cwd << ": no caption; " << game.errors();
    game.hold("space");
    Shot title = watch_for(game, shows_title, 5);
    EXPECT_GT(title.w, 0) << "no title";
    game.hold("Escape");
    EXPECT_EQ(game.wait_exit(10), 0) << game.errors();
    EXPECT_EQ(game.errors().find("charles: cannot"), std::string::npos) << game.errors();
}

const char* const DATA_FILES[] = {"bmp/outline.bmp",     "bmp/portraits.bmp", "bmp/rooms.bmp",
                                  "bmp/spritesheet.bmp", "bmp/title.bmp",     "bmp/visitors.bmp",
                                  "wav/blip.wav",        "xm/a.xm",           "xm/b.xm"};
const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// Everything an installation holds, relative to its prefix. The Debian
// package keeps its launcher in games/ instead of bin/.
std::vector<std::string> installed_files(const char* launcher_dir = "bin") {
    std::vector<std::string> files = {std::string(launcher_dir) + "/charles",
                                      "libexec/charles/charles",
                                      "share/applications/org.tolbrudin.Charles.desktop",
                                      "share/metainfo/org.tolbrudin.Charles.metainfo.xml",
                                      "share/man/man6/charles.6.gz",
                                      "share/doc/charles/copyright",
                                      "share/doc/charles/changelog.gz"};
    for (const char* f : DATA_FILES)
        files.push_back(std::string("share/charles/") + f);
    for (int n : ICON_SIZES)
        files.push_back("share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) +
                        "/apps/charles.png");
    return files;
}

TEST(Install, UnderAnyPrefixAndStartedFromAnywhere) {
    const TempDir temp("charles-install");
    const fs::path& root = temp.path;
    const fs::path prefix = root / "a prefix with spaces";
    const double began = wall_clock();
    Ran installed = run(std::string(CHARLES_CMAKE) + " --install " + quoted(CHARLES_BUILD_DIR) +
                        " --prefix " + quoted(prefix.string()));
    ASSERT_EQ(installed.status, 0) << installed.output;
    printf("cmake --install took %.1f s\n", wall_clock() - began);

    for (const std::string& f : installed_files())
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    for (const char* f : {"bin/charles", "libexec/charles/charles"})
        EXPECT_NE(fs::status(prefix / f).permissions() & fs::perms::others_exec, fs::perms::none)
            << f;
    for (const char* f : DATA_FILES)
        EXPECT_EQ(fs::file_size(prefix / "share/charles" / f),
                  fs::file_size(fs::path(CHARLES_DATA_DIR) / f))
            << f;
    for (int n : ICON_SIZES) {
        auto size = png_size(prefix / ("share/icons/hicolor/" + std::to_string(n) + "x" +
                                       std::to_string(n) + "/apps/charles.png"));
        EXPECT_EQ(size, std::make_pair(n, n)) << "icon " << n;
    }

    // The manual page reads without a warning from man and tells what a
    // player needs: the options, the keys, the pad and the exit statuses.
    const fs::path page = prefix / "share/man/man6/charles.6.gz";
    Ran manual = run("MANWIDTH=80 man --warnings -l " + quoted(page.string()) + " 2>&1 >/dev/null");
    EXPECT_EQ(manual.output, "") << "man's warnings";
    Ran text = run("MANWIDTH=80 man -l " + quoted(page.string()) + " | col -b");
    for (const char* words : {"--window", "--scale N", "--help", "--version", "Alt+Enter",
                              "gamepad", "EXIT STATUS", "FILES", "Escape", "Space"})
        EXPECT_NE(text.output.find(words), std::string::npos) << words;

    // Started from a folder that has nothing to do with the game: directly,
    // and through a link from another folder, as ~/bin/charles might be.
    const fs::path elsewhere = root / "somewhere else";
    const fs::path links = root / "my bin";
    fs::create_directories(elsewhere);
    fs::create_directories(links);
    fs::create_symlink(prefix / "bin/charles", links / "charles");
    struct Way {
        const char* how;
        fs::path program;
    };
    for (const Way& way :
         {Way{"the launcher", prefix / "bin/charles"}, Way{"a link to it", links / "charles"}}) {
        SCOPED_TRACE(way.how);
        starts_and_leaves(way.program.string(), elsewhere,
                          std::string("install-") + (way.how[0] == 't' ? "launcher" : "link"));
    }

    // The launcher hands the command line on to the game.
    Ran version = run("cd " + quoted(elsewhere.string()) + " && " +
                      quoted((prefix / "bin/charles").string()) + " --version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, std::string("charles ") + CHARLES_VERSION + "\n");
    Ran wrong = run(quoted((prefix / "bin/charles").string()) + " --no-such-option");
    EXPECT_EQ(wrong.status, 2) << wrong.output;

    // Without its data folder the launcher says so, instead of starting a
    // game that cannot find its pictures.
    fs::rename(prefix / "share/charles", root / "moved");
    Ran lost = run("cd " + quoted(elsewhere.string()) + " && " +
                   quoted((prefix / "bin/charles").string()));
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.output.find("cannot open the game's data folder"), std::string::npos)
        << lost.output;
    Ran help = run("cd " + quoted(elsewhere.string()) + " && " +
                   quoted((prefix / "bin/charles").string()) + " --help");
    EXPECT_EQ(help.status, 0) << "the usage needs no pictures: " << help.output;
    EXPECT_EQ(help.output.rfind("Usage: charles", 0), 0u) << help.output;
}

// The package's own view of itself: a field of its control file, its files.
std::string deb_field(const fs::path& deb, const std::string& field) {
    return run("dpkg-deb -f " + quoted(deb.string()) + " " + field).output;
}

// Builds the .deb into `out`; its path, or empty (with the reason reported).
fs::path build_deb(const fs::path& out) {
    const double t = wall_clock();
    Ran packed = run(std::string(CHARLES_CPACK) + " -G DEB -B " + quoted(out.string()) +
                     " --config " + quoted(std::string(CHARLES_BUILD_DIR) + "/CPackConfig.cmake"));
    EXPECT_EQ(packed.status, 0) << packed.output;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb")
            deb = entry.path();
    EXPECT_FALSE(deb.empty()) << packed.output;
    if (!deb.empty())
        printf("cpack: %s in %.1f s, %ju bytes\n", deb.filename().c_str(), wall_clock() - t,
               static_cast<uintmax_t>(fs::file_size(deb)));
    return deb;
}

// Lintian, Debian's own check of a package, finds no error and no warning
// in it (notes of the informational kind are printed, not judged).
TEST(DebianPackage, LintianFindsNoErrorOrWarning) {
    if (run("command -v lintian").status != 0 || run("command -v dpkg-deb").status != 0)
        GTEST_SKIP() << "lintian and dpkg-deb are not installed";
    const TempDir out("charles-lintian");
    const fs::path deb = build_deb(out.path);
    ASSERT_FALSE(deb.empty());
    Ran lint = run("lintian --display-info --fail-on error,warning " + quoted(deb.string()));
    printf("lintian:\n%s", lint.output.c_str());
    EXPECT_EQ(lint.status, 0) << lint.output;
    std::istringstream lines(lint.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
}

bool package_installed() {
    return run("dpkg-query -W -f='${db:Status-Abbrev}' charles").output.rfind("ii", 0) == 0;
}

TEST(DebianPackage, BuildsInstallsWithAptStartsAndRemovesCleanly) {
    if (geteuid() != 0 || run("command -v apt-get").status != 0)
        GTEST_SKIP() << "installs a package on this machine: run as root, where apt-get is";
    const std::string apt = "DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=120 ";

    // The package is the machine's, not this run's: another run of this test
    // (another build folder, another checkout) waits here until this one is
    // done, so that neither removes what the other just installed.
    const int lock = open("/var/lock/charles-package-test.lock", O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock{lock};

    // Build it.
    const TempDir out_dir("charles-deb");
    const fs::path& out = out_dir.path;
    const fs::path deb = build_deb(out);
    ASSERT_FALSE(deb.empty());
    double t;
    EXPECT_EQ(deb.filename().string().rfind("charles_", 0), 0u);

    const std::string depends = deb_field(deb, "Depends");
    printf("Depends: %s", depends.c_str());
    for (const char* library : {"liballegro4.4", "libdumb1", "libaldmb1"})
        EXPECT_NE(depends.find(library), std::string::npos) << library;
    EXPECT_EQ(depends.find("-dev"), std::string::npos)
        << "development packages are not needed to play";
    const std::string contents = run("dpkg-deb -c " + quoted(deb.string())).output;
    for (const std::string& f : installed_files("games"))
        EXPECT_NE(contents.find("./usr/" + f), std::string::npos) << f;
    EXPECT_EQ(contents.find("./usr/bin/"), std::string::npos) << "Debian keeps games in /usr/games";

    // Install it as anyone would, over whatever an earlier run left.
    if (package_installed()) {
        ASSERT_EQ(run(apt + "remove charles").status, 0);
    }
    t = wall_clock();
    Ran got = run("cd " + quoted(out.string()) + " && " + apt + "install ./" +
                  quoted(deb.filename().string()));
    ASSERT_EQ(got.status, 0) << got.output;
    printf("apt-get install took %.1f s\n", wall_clock() - t);
    ASSERT_TRUE(package_installed());
    const std::string listed = run("dpkg-query -L charles").output;

    // Play it from a folder of no importance, found on the PATH a player's
    // login gives (Debian's /etc/profile adds /usr/games; root's has none).
    const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (path + ":/usr/games").c_str(), 1);
    EXPECT_EQ(run("command -v charles").output, "/usr/games/charles\n");
    EXPECT_EQ(run("man -w charles").output, "/usr/share/man/man6/charles.6.gz\n");
    const TempDir elsewhere("charles-elsewhere");
    starts_and_leaves("charles", elsewhere.path, "deb-installed");
    setenv("PATH", path.c_str(), 1);

    // Remove it: every file it brought goes with it.
    t = wall_clock();
    Ran removed = run(apt + "remove charles");
    EXPECT_EQ(removed.status, 0) << removed.output;
    printf("apt-get remove took %.1f s\n", wall_clock() - t);
    EXPECT_FALSE(package_installed());
    std::istringstream paths(listed);
    int files = 0;
    for (std::string path; std::getline(paths, path);) {
        if (path.find("charles") == std::string::npos)
            continue; // folders it shares with others, such as /usr/share/icons
        ++files;
        EXPECT_FALSE(fs::exists(path)) << path << " is still there";
    }
    EXPECT_GE(files, static_cast<int>(installed_files().size()));
}

} // namespace
