// Fitting the window to a large picture: the picture's size must come from its header, not from
// decoding it.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gtk/PictureProbe.h"

namespace {

namespace fs = std::filesystem;

// Keeps only the last resize, packed as width * 10000 + height so that one int compares both.
class CountingSizer : public tavelo::IWindowSizer {
public:
    tavelo::PixelSize FrameShare() const override { return {8, 29}; }
    void ResizeWindow(int width, int height) override { m_last = width * 10000 + height; }
    int m_last = 0;
};

// A 6000 x 4000 JPEG of gradients, written once per run and removed at its end.
std::string LargeJpeg() {
    // A function-local static is destroyed at program exit, so this destructor deletes the
    // temporary file once the run ends.
    struct Removed {
        std::string path;
        ~Removed() { std::remove(path.c_str()); }
    };
    // The lambda runs only on the first call; every later call reuses the file already written.
    static const Removed file{[] {
        const fs::path jpeg = fs::temp_directory_path() / "tavelo-bench-6000x4000.jpg";
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 6000, 4000);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < 4000; ++y) {
            for (int x = 0; x < 6000; ++x) {
                // Three bytes per pixel, since the pixbuf has no alpha; rows are stepped by
                // rowstride, which may be wider than 6000 * 3.
                guchar* p = pixels + y * stride + x * 3;
                // The casts wrap at 256, so each gradient repeats every 256 pixels.
                p[0] = static_cast<guchar>(x);
                p[1] = static_cast<guchar>(y);
                p[2] = static_cast<guchar>(x ^ y);
            }
        }
        gdk_pixbuf_save(pixbuf, jpeg.c_str(), "jpeg", nullptr, "quality", "90", nullptr);
        g_object_unref(pixbuf);
        return jpeg.string();
    }()};
    return file.path;
}

void BM_FitLargeJpeg(benchmark::State& state) {
    const std::string address = "file://" + LargeJpeg();
    tavelo::PictureProbe probe;
    CountingSizer sizer;
    for (auto _ : state) {
        tavelo::PictureShowFitWindow(address, 363, 519, probe, sizer);
        benchmark::DoNotOptimize(sizer.m_last);
    }
    // The fit is checked after the timed loop, so the check is not part of the measured time.
    if (sizer.m_last != 363 * 10000 + 265) {
        state.SkipWithError("the fit is not 363 x 265");
    }
}
BENCHMARK(BM_FitLargeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
