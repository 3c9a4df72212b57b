// Reading a whole file that may be hostile: the limit, what is not a regular
// file, and an empty file told apart from none.

#include "AppInterface/BoundedFile.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

// One constant sets both edges that the cases probe. For example, "exactly the limit" is 16 bytes
// and must be read, while "one byte over the limit" is 17 and must give nothing.
constexpr std::size_t limit = 16;

class BoundedFileTest : public testing::Test {
protected:
    // Answers the path it wrote to, so a case can build its file inside its own initializer.
    std::string write(const std::string& name, const std::string& contents) {
        const std::string path = folder.pathOf(name);
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before anyone reads it. Binary mode keeps the NUL and newline bytes as they
        // are.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::optional<std::string> read(const std::string& path) {
        const std::optional<BoundedBytes> bytes = ReadBoundedFile(path.c_str(), limit);
        // An empty file comes back as an engaged empty string, not nullopt. That lets EXPECT_EQ
        // tell the "empty" case apart from "missing".
        return bytes ? std::optional<std::string>(bytes->view()) : std::nullopt;
    }

    TemporaryFolder folder;
};

TEST_F(BoundedFileTest, ReadsARegularFileUpToTheLimit) {
    const std::string atLimit(limit, 'x');
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"some bytes", std::string("a\0b\n", 4)},
        {"exactly the limit", atLimit},
        {"empty, which is not missing", ""},
    };
    // Every case writes to the same name. The default truncating open makes sure an earlier,
    // longer content cannot remain under a later, shorter one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(write("file", c.contents)), c.contents);
    }
}

TEST_F(BoundedFileTest, FollowsALinkToARegularFile) {
    write("target", "linked");
    folder.makeLink("link", "target");
    EXPECT_EQ(read(folder.pathOf("link")), "linked");
}

TEST_F(BoundedFileTest, GivesNothingForWhatIsNoSmallRegularFile) {
    const std::string fifo = folder.pathOf("fifo");
    // ASSERT rather than EXPECT, since the FIFO case below depends on the node existing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    folder.makeLink("dangling", "nowhere");
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"one byte over the limit", write("large", std::string(limit + 1, 'x'))},
        {"missing", folder.pathOf("missing")},
        {"a folder", folder.makeFolder("folder")},
        // Opening it for reading must not wait for a writer.
        {"a FIFO", fifo},
        {"a link to nothing", folder.pathOf("dangling")},
        {"a device", "/dev/zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.path), std::nullopt);
    }
}

} // namespace
