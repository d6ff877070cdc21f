// A file replaced by its owner or written into in place: what it keeps of the old file (its group)
// and what it must not keep (the old bytes past the new end).
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "vcl/file_replace.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 4011, kOther = 4012;
constexpr gid_t kOwnersGroup = 4011, kOffice = 4110;

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
}

std::string Replace(const fs::path& target, const std::string& bytes) {
    vcl::FileReplacement r(target);
    std::string why;
    if (!r.Write(bytes, &why) || !r.Commit(&why)) return why.empty() ? "failed" : why;
    return {};
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The bytes of a file as a failure shows them: what a save of a few words left, no more.
std::string Head(const std::string& bytes) {
    return bytes.size() <= 64 ? bytes : bytes.substr(0, 64) + "... (" + std::to_string(bytes.size()) + " B)";
}

// The process's supplementary groups for the life of the object (root only; every thread).
class ScopedGroups {
public:
    explicit ScopedGroups(const std::vector<gid_t>& groups) {
        old_.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        old_.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(old_.size()), old_.data()), 0)));
        ok_ = ::setgroups(groups.size(), groups.data()) == 0;
    }
    ~ScopedGroups() {
        if (ok_) ::setgroups(old_.size(), old_.data());
    }
    ScopedGroups(const ScopedGroups&) = delete;
    ScopedGroups& operator=(const ScopedGroups&) = delete;
    bool ok() const { return ok_; }

private:
    std::vector<gid_t> old_;
    bool ok_ = false;
};

// A group of the running user other than the one new files take.
std::optional<gid_t> SupplementaryGroup() {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
        if (g != ::getegid()) return g;
    return std::nullopt;
}

// The owner saves his own drawing that he gave the office's group, in his own folder (no group
// inherited there): the drawing stays the office's.
TEST(FileReplacement, OwnersFileOfAnotherOfHisGroupsKeepsThatGroup) {
    vqtest::TempDir dir;
    const fs::path target = dir / "plan.vqd";
    vqtest::WriteFile(target, "stary rysunek");
    std::string why;
    gid_t group = 0;
    if (::geteuid() == 0) {
        // As the owner, whose primary group is his own and the office's a supplementary one.
        ::chown(dir.path().c_str(), kOwner, kOwnersGroup);
        ::chmod(dir.path().c_str(), 0755);
        ::chown(target.c_str(), kOwner, kOffice);
        ::chmod(target.c_str(), 0660);
        group = kOffice;
        ScopedGroups groups({kOffice});
        ASSERT_TRUE(groups.ok());
        vqtest::ScopedFileUser owner(kOwner, kOwnersGroup);
        why = Replace(target, "nowy rysunek");
    } else {
        const std::optional<gid_t> other = SupplementaryGroup();
        if (!other) GTEST_SKIP() << "the user has no group but his primary one";
        ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), *other), 0);
        ::chmod(target.c_str(), 0660);
        group = *other;
        why = Replace(target, "nowy rysunek");
    }
    EXPECT_EQ(why, "");
    const struct stat st = StatOf(target);
    EXPECT_EQ(vqtest::ReadFile(target), "nowy rysunek");
    EXPECT_EQ(st.st_gid, group) << "the office's group";
    EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? kOwner : ::geteuid()) << "the owner";
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "the mode";
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"plan.vqd"}) << "nothing else left";
}

// A save shorter than the file it goes into, where it must be written into the file itself: the
// file ends where the new bytes end, under every name it has.
TEST(FileReplacement, AShorterSaveWrittenInPlaceLeavesNoneOfTheOldBytes) {
    std::string old;
    while (old.size() < (64u << 10)) old += "stary rysunek, działka 1001/7 ";
    old += "KONIEC";
    const std::string fresh = "nowy rysunek";
    struct Case {
        const char* name;
        bool linked;     // a second name beside it
        bool byAnother;  // another user's file of the office's group, saved by a member (root only)
    } const cases[] = {
        {"a hard-linked drawing", true, false},
        {"another user's drawing", false, true},
        {"another user's hard-linked drawing", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byAnother && ::geteuid() != 0) continue;
        vqtest::TempDir dir;
        const fs::path target = dir / "plan.vqd", second = dir / "drugi.vqd";
        vqtest::WriteFile(target, old);
        if (c.linked) fs::create_hard_link(target, second);
        const ino_t inode = StatOf(target).st_ino;
        std::string why;
        if (c.byAnother) {
            ::chown(dir.path().c_str(), kOwner, kOffice);
            ::chmod(dir.path().c_str(), 02775);
            ::chown(target.c_str(), kOwner, kOffice);
            ::chmod(target.c_str(), 0664);
            vqtest::ScopedFileUser member(kOther, kOffice);
            why = Replace(target, fresh);
        } else {
            why = Replace(target, fresh);
        }
        EXPECT_EQ(why, "");
        EXPECT_EQ(StatOf(target).st_ino, inode) << "written into the file itself";
        EXPECT_EQ(StatOf(target).st_size, static_cast<off_t>(fresh.size()));
        EXPECT_EQ(Head(vqtest::ReadFile(target)), fresh);
        if (c.linked) {
            EXPECT_EQ(Head(vqtest::ReadFile(second)), fresh) << "the other name";
        }
        if (c.byAnother) {
            EXPECT_EQ(StatOf(target).st_uid, kOwner);
        }
        EXPECT_EQ(Names(dir.path()).size(), c.linked ? 2u : 1u) << "no copy or temporary left";
    }
}

}  // namespace
