// A schematic whose every setting is made through the setup dialogs' own
// controls: a generator set on its keyboard, its octave group, its wave
// shape group and its factor box; a delay set with its track bar; an adder
// whose factor is dragged. It is saved by the host, calculated by
// kmr-render, and the recorded wave file holds what the dialogs set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DelayForm.h"
#include "FormPictures.h"
#include "Host.h"
#include "ModuleType.h"
#include "PlusboxForm.h"
#include "Resource.h"
#include "TonegenForm.h"
#include "Wave.h"

namespace {

// The text a program writes on its standard output.
std::string Output(const std::string &command) {
    std::string text;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

// The 16-bit samples of a wave file from byte `offset` on.
std::vector<int16_t> Samples(const std::string &path, size_t offset) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> values;
    for (size_t i = offset; i + 1 < bytes.size(); i += 2) values.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    return values;
}

class Schematic {
public:
    explicit Schematic(kmr::Host &host) : host_(host) {}

    template <class T>
    T *Add(const char *file, int x, int y, int &slot) {
        const int type = host_.Types.FindByFileName(file);
        EXPECT_GE(type, 0) << file;
        slot = host_.Scheme.AddInstance(host_.Types.GetType(type), type);
        MODULE *m = host_.Scheme.Get(slot);
        m->loc.Set(x, y);
        return static_cast<T *>(m);
    }

    // A wire from the output of `from` to input `input` of `to`, turning at
    // column `midX`.
    void Connect(int from, int to, int input, int midX) {
        MODULE *a = host_.Scheme.Get(from);
        const CPOINT p = PinPosition(a, 1), q = PinPosition(host_.Scheme.Get(to), 2 + input);
        const int net = a->wireout ? a->wireout : host_.Wires.NewNet();
        const CPOINT route[] = {p, {midX, p.y}, {midX, q.y}, q};
        for (int i = 0; i < 3; ++i) {
            if (route[i].x == route[i + 1].x && route[i].y == route[i + 1].y) continue; // no turn there
            EXPECT_EQ(host_.Wires.AddSegment(SEGMENT{route[i], route[i + 1], net}), net);
        }
        host_.Scheme.SetPinNet(from, p, net);
        host_.Scheme.SetPinNet(to, q, net);
    }

private:
    kmr::Host &host_;
};

kmd::FormContext Context(kmr::Host &host, const char *file) {
    kmd::FormContext context;
    context.lang = 1;
    kmr::Picture picture;
    kmr::ResourceImage resources;
    if (resources.FromLibrary(host.Types.GetType(host.Types.FindByFileName(file)).Library) &&
        resources.LoadPicture("BITMAP", picture))
        context.picture = kmd::ImageOf(picture);
    return context;
}

TEST(SchematicThroughDialogs, RendersWhatTheDialogsSet) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("kmr-through-dialogs-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string project = (folder / "through-dialogs.kpj").string();
    kmr::Host host(1);
    host.LoadPlugins(KMR_PLUGIN_DIR);
    host.Params.Freq = 44100;
    host.Params.FullTime = 0.1;
    host.Params.Limitation = true;

    Schematic s(host);
    int tone, delay, mix, tape;
    auto *g = s.Add<Tonegen>("Tonegen.kmd", 48, 80, tone);
    auto *d = s.Add<Delay>("Delay.kmd", 144, 160, delay);
    auto *p = s.Add<Plusbox>("Plusbox.kmd", 240, 80, mix);
    s.Add<MODULE>("Taperec.kmd", 336, 80, tape);
    s.Connect(tone, mix, 0, 160);
    s.Connect(tone, delay, 0, 112);
    s.Connect(delay, mix, 1, 208);
    s.Connect(mix, tape, 0, 304);

    {   // A of the first octave, a sine at half the factor.
        TFormTonegen form(*g, Context(host, "Tonegen.kmd"));
        form.show();
        QTest::mouseClick(form.ShapeGroup->Item(1), Qt::LeftButton);
        QTest::mouseClick(form.ShapeGroup->Item(0), Qt::LeftButton);
        QTest::mouseClick(form.OctaveGroup->Item(4), Qt::LeftButton);
        QTest::mouseClick(form.Keyboard, Qt::LeftButton, {}, QPoint(54, 30));
        QTest::keyClick(form.GainBox->Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.GainBox->Edit, "50");
        QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    }
    {   // A tenth of the 0.1 s run: 10 ms.
        TFormDelay form(*d, Context(host, "Delay.kmd"), host.Params.FullTime);
        form.show();
        form.DelayTrackBar->setSliderDown(true);
        form.DelayTrackBar->setSliderPosition(100);
        form.DelayTrackBar->setSliderDown(false);
        QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    }
    {   // The sum at 80 per cent.
        TFormPlusbox form(*p, Context(host, "Plusbox.kmd"));
        form.show();
        form.GainBox->TrackBar->setSliderDown(true);
        form.GainBox->TrackBar->setSliderPosition(800);
        form.GainBox->TrackBar->setSliderDown(false);
        QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    }
    ASSERT_EQ(g->freq, 440.0);
    ASSERT_EQ(d->DelayTime, 0.01);
    ASSERT_EQ(p->amp, 80.0);
    ASSERT_TRUE(host.SaveProject(project));

    const std::string out = (folder / "render").string();
    const std::string printed = Output(std::string(KMR_RENDER) + " --quiet --out " + out + " " + project);
    const std::string wave = printed.substr(0, printed.find('\n'));
    ASSERT_EQ(wave, out + "/Taperec00.wav") << printed;
    kmd::WaveHeader header;
    ASSERT_TRUE(kmd::ReadWaveHeader(wave.c_str(), header));
    const std::vector<int16_t> recorded = Samples(wave, header.dataOffset);
    fs::remove_all(folder);

    // The generator's sine, the delay's copy of it 441 samples later, their
    // sum at 80 per cent, each formed as the modules form it.
    const int n = 4410, late = 441;
    std::vector<double> sine(n);
    double phase = 0.0;
    const double k = 2.0 * 3.141592653589793 / 44100;
    for (int i = 0; i < n; ++i) {
        phase = phase + k * 440.0;
        sine[i] = std::clamp(std::sin(phase) * 327.67 * 50.0, -32768.0, 32767.0);
    }
    ASSERT_EQ(recorded.size(), size_t(n));
    int before = 0, after = 0; // the largest values before and after the echo arrives
    for (int i = 0; i < n; ++i) {
        const double delayed = i >= late ? sine[i - late] * 100.0 * 0.01 : 0.0;
        const double sum = std::clamp((sine[i] + delayed) * 80.0 * 0.01, -32768.0, 32767.0);
        ASSERT_EQ(recorded[i], int16_t(int32_t(sum))) << "sample " << i;
        (i < late ? before : after) = std::max(i < late ? before : after, std::abs(int(recorded[i])));
    }
    // Alone, the half-scale sine at 80 per cent; with the echo 4.4 periods
    // late, two sines 144 degrees apart, whose sum is 2 cos 72 = 0.618 times
    // as large.
    EXPECT_EQ(before, 13106);
    EXPECT_NEAR(after, 0.618 * 13107, 30);
}

} // namespace
