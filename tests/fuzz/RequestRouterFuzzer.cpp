// Arbitrary requests through the pages' request routing, against a real database file in a
// working directory of the fuzzer's own, with a platform that takes the answers and does nothing.
// The module, the action and a1..a4 are the input's fields split at NUL bytes. The errors the
// routing passes on to the page (ServiceError, StorageError) are answers; a crash, undefined
// behaviour or a leak is a fault. It works in a folder of its own, so the corpus and the other
// paths it is given must be absolute.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RequestRouter.h"
#include "services/PictureShow.h"
#include "storage/DatabaseCheck.h"
#include "storage/IMessageBox.h"
#include "storage/StorageError.h"

namespace {

namespace fs = std::filesystem;

class QuietPlatform : public tavelo::IPageHost,
                      public tavelo::IPictureProbe,
                      public tavelo::IWindowSizer,
                      public tavelo::IIconWriter {
public:
    void CallScript(const std::string& function, const std::string& argument) override {
        m_answered += function.size() + argument.size();
    }
    void LoadPage(int) override {}
    std::string OpenTarget(const std::string&) override { return {}; }
    std::optional<tavelo::PixelSize> PictureSize(const std::string&) override {
        return tavelo::PixelSize{640, 480};
    }
    void ResizeWindow(int, int) override {}
    void SaveFileIconAsPng(const std::string&, const std::string&) override {}

    size_t m_answered = 0;
};

class NoMessages : public tavelo::IMessageBox {
public:
    void ShowMessage(const std::string&) override {}
};

// The fuzzer's working directory with the program's database, made once: the database lives
// there for the whole run, as it does for the program.
void EnterWorkDir() {
    static const bool entered = [] {
        std::string pattern = (fs::temp_directory_path() / "tavelo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        fs::current_path(pattern);
        static const std::string folder = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder, ec);
        });
        NoMessages messages;
        tavelo::DatabaseCheck(messages, 1772366400).Run();
        return true;
    }();
    (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavelo;
    EnterWorkDir();
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && fields.size() < 6) {
            fields.emplace_back();
        } else {
            fields.back() += static_cast<char>(data[i]);
        }
    }
    fields.resize(6);

    QuietPlatform platform;
    ChosenFiles chosen;
    RequestRouter router({platform, platform, platform, platform, chosen});
    router.SetInitialSize(800, 600);
    try {
        router.ServerFun(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    } catch (const ServiceError&) {
    } catch (const StorageError&) {
    }
    return 0;
}
