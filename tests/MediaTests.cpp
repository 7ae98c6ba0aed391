// The embedded media: every clip decodes with its expected format and length, the cat rows
// sound at their roots, and the pictures and icons decode at their sizes.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "tools/soundcheck/Yin.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Decides how a clip's pitch is checked: a oneShot has no root and skips the pitch test, a
    // meow is measured directly, and a purr through its pulse rate.
    enum class Kind
    {
        oneShot,
        meow,
        purr
    };

    // The expected header values and pitch of one embedded WAV. The frames count is per channel,
    // so 44100 frames at 44100 Hz last one second whether mono or stereo.
    struct ClipCase
    {
        const char* resource;
        int bits;
        bool isFloat;
        int channels;
        double rate;
        juce::int64 frames;
        Kind kind;
        double rootHz; // cat rows only
    };

    // Every row goes through the format test, and the meow and purr rows through the pitch test
    // too. A replaced clip needs its row updated, since the frame count is compared exactly and
    // the root to within 10 cents.
    const ClipCase clipCases[] = {
        { "Hobnix_wav", 16, false, 2, 44100.0, 22226, Kind::oneShot, 0.0 },
        { "MewlarkPurr_wav", 24, false, 2, 44100.0, 58323, Kind::oneShot, 0.0 },
        { "MewlarkEngaged_wav", 32, true, 2, 44100.0, 90480, Kind::oneShot, 0.0 },
        { "MewlarkDisengaged_wav", 32, true, 2, 44100.0, 105456, Kind::oneShot, 0.0 },
        { "TorvexEntering_wav", 16, false, 1, 22050.0, 100930, Kind::oneShot, 0.0 },
        { "TorvexExiting_wav", 16, false, 1, 22050.0, 103949, Kind::oneShot, 0.0 },
        { "TorvexWinning_wav", 16, false, 1, 22050.0, 11327, Kind::oneShot, 0.0 },
        { "TorvexHighScore_wav", 16, false, 1, 22050.0, 15792, Kind::oneShot, 0.0 },
        { "TorvexGameOver_wav", 16, false, 1, 22050.0, 24709, Kind::oneShot, 0.0 },
        { "TorvexReallyWinning_wav", 16, false, 1, 22050.0, 57515, Kind::oneShot, 0.0 },
        { "MewlarkMeow_wav", 24, false, 1, 44100.0, 77175, Kind::meow, 579.0 },
        { "CatSample01_wav", 16, false, 1, 44100.0, 221991, Kind::meow, 530.8 },
        { "CatSample02_wav", 16, false, 1, 44100.0, 45304, Kind::meow, 879.2 },
        { "CatSample03_wav", 16, false, 1, 44100.0, 349225, Kind::purr, 94.7 },
        { "CatSample04_wav", 16, false, 1, 44100.0, 496951, Kind::purr, 39.9 },
        { "CatSample05_wav", 16, false, 1, 44100.0, 20672, Kind::meow, 696.7 },
        { "CatSample06_wav", 16, false, 1, 44100.0, 1869704, Kind::purr, 50.8 },
        { "CatSample07_wav", 16, false, 1, 44100.0, 314502, Kind::purr, 39.9 },
        { "CatSample08_wav", 16, false, 1, 44100.0, 77175, Kind::meow, 579.0 },
        { "CatSample09_wav", 16, false, 1, 44100.0, 37427, Kind::meow, 592.4 },
        { "CatSample10_wav", 16, false, 1, 44100.0, 68113, Kind::meow, 605.6 },
        { "CatSample11_wav", 16, false, 1, 44100.0, 40425, Kind::meow, 928.8 },
        { "CatSample12_wav", 16, false, 1, 44100.0, 130120, Kind::meow, 339.6 },
        { "CatSample13_wav", 16, false, 1, 44100.0, 98219, Kind::meow, 661.4 },
        { "CatSample14_wav", 16, false, 1, 44100.0, 44100, Kind::meow, 494.9 },
        { "CatSample15_wav", 16, false, 1, 44100.0, 24076, Kind::meow, 765.8 },
        { "CatSample16_wav", 16, false, 1, 44100.0, 101430, Kind::meow, 438.6 },
        { "CatSample17_wav", 16, false, 1, 44100.0, 51450, Kind::meow, 530.9 },
        { "CatSample18_wav", 16, false, 1, 44100.0, 86457, Kind::meow, 734.3 },
        { "CatSample19_wav", 16, false, 1, 44100.0, 308700, Kind::meow, 440.0 },
    };

    // A view of bytes compiled into the program. It owns nothing, and a null data pointer means
    // the name was not found.
    struct Resource
    {
        const char* data = nullptr;
        int size = 0;
    };

    Resource getResource (const char* name)
    {
        Resource r;
        // The lookup fills r.size through its reference parameter and returns null for an unknown
        // name, so callers test data before using it.
        r.data = BinaryData::getNamedResource (name, r.size);
        return r;
    }

    std::unique_ptr<juce::AudioFormatReader> openClip (const Resource& r)
    {
        juce::WavAudioFormat wav;
        // The false tells the stream to read the bytes in place; they are static data and outlive
        // the reader.
        auto* stream = new juce::MemoryInputStream (r.data, (size_t) r.size, false);
        // The reader takes over the stream, and the true has the stream deleted if the data can't
        // be opened, so the bare new doesn't leak on failure. The result is then null.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream, true));
        return reader;
    }

    // Averages the channels instead of adding them, so the mono signal keeps the scale of the
    // clip: two channels at 0.5 give 0.5, not 1.0.
    std::vector<double> readMono (juce::AudioFormatReader& reader)
    {
        const auto frames = (int) reader.lengthInSamples;
        const auto channels = (int) reader.numChannels;
        juce::AudioBuffer<float> buffer (channels, frames);
        reader.read (&buffer, 0, frames, 0, true, true);
        std::vector<double> mono ((size_t) frames, 0.0);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                mono[(size_t) i] += buffer.getSample (c, i) / channels;
        return mono;
    }

    std::vector<ClipCase> catRows()
    {
        std::vector<ClipCase> rows;
        for (const auto& c : clipCases)
            if (c.kind != Kind::oneShot)
                rows.push_back (c);
        return rows;
    }

    // Names a test case after its clip by cutting at the first underscore: "CatSample01_wav"
    // becomes "CatSample01". The part before the underscore must therefore be unique within the
    // table, as gtest rejects duplicate names.
    std::string caseName (const ::testing::TestParamInfo<ClipCase>& info)
    {
        return juce::String (info.param.resource).upToFirstOccurrenceOf ("_", false, false).toStdString();
    }

    // Magnitude of the Hann-windowed signal at one frequency (Goertzel).
    double levelAt (const std::vector<double>& x, double rate, double hz)
    {
        // The angle the wanted frequency turns through per sample; the recursion below resonates
        // at it, which costs far less than a full transform when a few frequencies are wanted.
        const double w = juce::MathConstants<double>::twoPi * hz / rate;
        const double coeff = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;
        const auto n = x.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The window fades both ends to zero so that a strong neighbouring line leaks less
            // into this one. The division by n - 1 needs at least two samples.
            const double hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) (n - 1));
            const double s0 = x[i] * hann + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Rounding can push the squared magnitude slightly below zero, and the max keeps the root
        // from giving NaN. The level isn't scaled by length, so compare levels taken from the same
        // signal.
        return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2));
    }

    // Distance from b up to a in hundredths of a semitone: an octave is 1200, and a below b gives
    // a negative value. Both must be above zero.
    double cents (double a, double b) { return 1200.0 * std::log2 (a / b); }

    // YIN over fixed frames; the median over the loud, clearly periodic frames (the same
    // estimate as the media generator's tools/mediagen/pitch.py).
    // Frames: window w, hop, lags for fmin..fmax. Per frame the cumulative mean normalised
    // difference d'; the first lag with d' < 0.15 (followed to its local minimum), else the
    // smallest d'; parabolic refinement. A frame counts when its RMS is within 12 dB of the
    // loudest frame and d' < 0.3.
    double yinMedian (const std::vector<double>& x, double rate, int w, int hop, double fmin, double fmax)
    {
        const auto frames = yin::frames (x.data(), x.size(), rate, w, hop, fmin, fmax);

        double loudest = 0.0;
        for (const auto& f : frames)
            loudest = std::max (loudest, f.rms);
        const double floorRms = loudest * std::pow (10.0, -12.0 / 20.0);

        std::vector<double> f0;
        for (const auto& f : frames)
            if (f.rms >= floorRms && f.aperiodicity < 0.3)
                f0.push_back (f.f0);
        if (f0.empty())
            return 0.0;
        std::sort (f0.begin(), f0.end());
        const size_t n = f0.size();
        return n % 2 == 1 ? f0[n / 2] : 0.5 * (f0[n / 2 - 1] + f0[n / 2]);
    }
}

// The estimate itself, on tones of known pitch: a strong second harmonic must not pull it an
// octave up, and a fading tone still reads at its pitch.
TEST (MediaPitchEstimate, FindsKnownPitches)
{
    const double rate = 44100.0;
    for (const double hz : { 339.6, 440.0, 579.0, 928.8 })
    {
        std::vector<double> x (44100);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate;
            const double phase = juce::MathConstants<double>::twoPi * hz * t;
            // Over the second the level falls from 1.0 to 0.2, about 14 dB, so the last frames
            // drop under the 12 dB floor while the rest still have to agree on the pitch.
            const double fade = 1.0 - 0.8 * t;
            x[i] = fade * (0.5 * std::sin (phase) + 0.8 * std::sin (2.0 * phase) + 0.3 * std::sin (3.0 * phase));
        }
        EXPECT_NEAR (cents (yinMedian (x, rate, 1024, 512, 100.0, 2000.0), hz), 0.0, 1.0) << hz;
    }

    // A 25.4 Hz train of decaying 50.8 Hz bursts, at the purrs' reduced rate.
    const double low = rate / 8.0;
    std::vector<double> purr (40000);
    for (size_t i = 0; i < purr.size(); ++i)
    {
        const double t = (double) i / low;
        // Time since the latest pulse, restarting every 39.4 ms. By then the burst has decayed to
        // about 4 %, having gone through two cycles of 50.8 Hz.
        const double sincePulse = std::fmod (t, 1.0 / 25.4);
        purr[i] = std::sin (juce::MathConstants<double>::twoPi * 50.8 * sincePulse) * std::exp (-sincePulse * 80.0);
    }
    // The 18 to 30.5 Hz range shuts out the 50.8 Hz ringing, so the estimate has to find the pulse
    // rate itself.
    EXPECT_NEAR (cents (yinMedian (purr, low, 512, 256, 18.0, 30.5), 25.4), 0.0, 1.0);
}

class EmbeddedClip : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P (EmbeddedClip, DecodesWithItsFormatAndLength)
{
    const auto& c = GetParam();
    const auto res = getResource (c.resource);
    // An assert and not an expect, since the reader can't be opened on missing data.
    ASSERT_NE (res.data, nullptr) << c.resource;

    auto reader = openClip (res);
    ASSERT_NE (reader, nullptr) << c.resource;
    EXPECT_EQ ((int) reader->bitsPerSample, c.bits);
    EXPECT_EQ (reader->usesFloatingPointData, c.isFloat);
    EXPECT_EQ ((int) reader->numChannels, c.channels);
    EXPECT_DOUBLE_EQ (reader->sampleRate, c.rate);
    EXPECT_EQ (reader->lengthInSamples, c.frames);

    // Audible, not clipped, and starting and ending without a click.
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    const float peak = buffer.getMagnitude (0, buffer.getNumSamples());
    EXPECT_GT (peak, 0.3f);
    // This bound matters for the 32-bit float clips, whose samples can go beyond full scale;
    // integer formats can't hold such values.
    EXPECT_LE (peak, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        EXPECT_LT (std::abs (buffer.getSample (ch, 0)), 0.01f);
        EXPECT_LT (std::abs (buffer.getSample (ch, buffer.getNumSamples() - 1)), 0.01f);

        // No offset: a clip with DC turns every drop played from it into a low wash and puts
        // the offset into the rendered file. Under 0.01 % of full scale in every channel.
        double sum = 0.0;
        // Summed in double, as small float errors over a long clip could add up to the size of the
        // tiny offset being tested.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += buffer.getSample (ch, i);
        EXPECT_LT (std::abs (sum / buffer.getNumSamples()), 1.0e-4) << c.resource << " channel " << ch;
    }
}

// Meows: the median YIN pitch of the loud frames is the root. Purrs: the YIN period is the
// pulse rate (20..30 Hz) and the pulse rate's harmonic nearest the root lands on it.
class CatRow : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P (CatRow, SoundsAtItsRoot)
{
    const auto& c = GetParam();

    auto reader = openClip (getResource (c.resource));
    ASSERT_NE (reader, nullptr);
    auto x = readMono (*reader);

    if (c.kind == Kind::meow)
    {
        const double f0 = yinMedian (x, reader->sampleRate, 1024, 512, 100.0, 2000.0);
        ASSERT_GT (f0, 0.0);
        // 10 cents is about 0.6 %, or 2.5 Hz at 440 Hz.
        EXPECT_NEAR (cents (f0, c.rootHz), 0.0, 10.0) << c.resource << " measured " << f0 << " Hz";
        return;
    }

    // Averaging blocks of eight smooths the signal and lowers the rate from 44100 to 5512.5 Hz.
    // Pulses this slow then need lags of about 300 samples instead of 2450. Up to seven samples
    // left at the end are dropped.
    std::vector<double> decimated (x.size() / 8);
    for (size_t i = 0; i < decimated.size(); ++i)
    {
        double sum = 0.0;
        for (size_t k = 0; k < 8; ++k)
            sum += x[8 * i + k];
        decimated[i] = sum / 8.0;
    }
    // The search reaches a little beyond the accepted rates on both sides, so a pulse slightly too
    // slow or too fast is measured and rejected below. The 512-sample window lasts 93 ms, nearly
    // two periods at 20 Hz.
    const double pulse = yinMedian (decimated, reader->sampleRate / 8.0, 512, 256, 18.0, 30.5);
    ASSERT_GT (pulse, 0.0);
    // The limit sits just under 20 because a root of 39.9 Hz taken as the second harmonic means a
    // pulse of 19.95 Hz.
    EXPECT_GE (pulse, 19.9) << c.resource;
    EXPECT_LE (pulse, 30.0) << c.resource;
    // Finds which multiple of the pulse rate the root is. For a root of 94.7 Hz, a pulse of 23.7
    // Hz gives 3.996, rounded to 4, and 4 * 23.7 = 94.8 Hz lies about 2 cents from the root.
    const double harmonic = std::round (c.rootHz / pulse);
    EXPECT_GE (harmonic, 2.0);
    EXPECT_NEAR (cents (harmonic * pulse, c.rootHz), 0.0, 10.0)
        << c.resource << " pulses at " << pulse << " Hz, harmonic " << harmonic;

    // The harmonic on the root stands out from its neighbours (each harmonic's peak is
    // searched within 1.5 % of its nominal frequency, since the lines are very narrow).
    const auto peakNear = [&] (double hz)
    {
        double best = 0.0;
        // Tries 31 frequencies in steps of 0.1 %; around 50 Hz that is 49.25 to 50.75 Hz, 0.05 Hz
        // apart.
        for (int i = -15; i <= 15; ++i)
            best = std::max (best, levelAt (decimated, reader->sampleRate / 8.0, hz * (1.0 + 0.001 * i)));
        return best;
    };
    const double onRoot = peakNear (harmonic * pulse);
    // With a harmonic of 2 or more, the lower neighbour is the pulse rate or a multiple of it, not
    // 0 Hz.
    EXPECT_GT (onRoot, peakNear ((harmonic - 1.0) * pulse)) << c.resource;
    EXPECT_GT (onRoot, peakNear ((harmonic + 1.0) * pulse)) << c.resource;
}

INSTANTIATE_TEST_SUITE_P (Media, EmbeddedClip, ::testing::ValuesIn (clipCases), caseName);
// catRows leaves out the one-shots, which have a root of 0 and nothing to measure.
INSTANTIATE_TEST_SUITE_P (Media, CatRow, ::testing::ValuesIn (catRows()), caseName);

namespace
{
    struct PictureCase
    {
        const char* resource;
        int width, height;
    };

    const PictureCase pictureCases[] = {
        { "QuibBackground_png", 1410, 708 },
        { "MewlarkBackground_png", 1410, 708 },
        { "TorvexMaxBackground_png", 1410, 708 },
        { "TorvexAbout_jpg", 512, 512 },
    };

    const char* const iconResources[] = { "CatHead_svg", "NoDrop_svg", "ExportDrag_svg",
                                          "Paw_svg", "NavLeft_svg", "NavRight_svg" };

    // Null covers both a name that isn't embedded and data that can't be parsed, so callers need a
    // single check.
    std::unique_ptr<juce::Drawable> loadDrawable (const char* name)
    {
        const auto res = getResource (name);
        if (res.data == nullptr)
            return {};
        return juce::Drawable::createFromImageData (res.data, (size_t) res.size);
    }

    // Walks the component tree depth first. The collected pointers belong to the drawable and hold
    // as long as it lives.
    void collectPaths (juce::Component& c, std::vector<juce::DrawablePath*>& paths)
    {
        if (auto* p = dynamic_cast<juce::DrawablePath*> (&c))
            paths.push_back (p);
        for (auto* child : c.getChildren())
            collectPaths (*child, paths);
    }
}

TEST (EmbeddedPictures, DecodeAtTheirSizes)
{
    for (const auto& c : pictureCases)
    {
        const auto res = getResource (c.resource);
        ASSERT_NE (res.data, nullptr) << c.resource;
        const auto format = juce::String (c.resource).endsWith ("_png") ? "PNG" : "JPEG";
        // The temporary stream lasts until the end of this statement, long enough to recognise the
        // format from the data. The returned format belongs to JUCE and must not be deleted.
        auto* decoder = juce::ImageFileFormat::findImageFormatForStream (*std::make_unique<juce::MemoryInputStream> (res.data, (size_t) res.size, false));
        ASSERT_NE (decoder, nullptr) << c.resource;
        EXPECT_EQ (decoder->getFormatName(), juce::String (format)) << c.resource;

        const auto image = juce::ImageCache::getFromMemory (res.data, res.size);
        ASSERT_TRUE (image.isValid()) << c.resource;
        EXPECT_EQ (image.getWidth(), c.width) << c.resource;
        EXPECT_EQ (image.getHeight(), c.height) << c.resource;
    }
}

TEST (EmbeddedIcons, ParseAndShowTheColoursTheEditorRecolours)
{
    for (const auto* name : iconResources)
    {
        // Loaded inside the loop because the recolouring changes the drawable itself.
        auto drawable = loadDrawable (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;

        // Recolouring both icon colours to one accent must leave no black behind.
        drawable->replaceColour (juce::Colour (0xff000000), juce::Colour (0xff4be0ff));
        drawable->replaceColour (juce::Colour (0xff292d32), juce::Colour (0xff4be0ff));
        juce::Image img (juce::Image::ARGB, 48, 48, true);
        {
            // The inner block ends the Graphics before the pixels are read, so that pending
            // drawing has reached the image.
            juce::Graphics g (img);
            drawable->drawWithin (g, { 0.0f, 0.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred, 1.0f);
        }
        int painted = 0, dark = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
            {
                const auto px = img.getPixelAt (x, y);
                // Skips the half-transparent edge pixels and the empty background.
                if (px.getAlpha() > 200)
                {
                    ++painted;
                    // The accent has a brightness of 1.0, while the two original colours have 0
                    // and about 0.2, so 0.5 separates recoloured pixels from missed ones.
                    if (px.getBrightness() < 0.5f)
                        ++dark;
                }
            }
        EXPECT_GT (painted, 40) << name;
        EXPECT_EQ (dark, 0) << name;
    }
}

// The knob fits the head by its drawable bounds and places the eyes in view-box units, so
// the silhouette must fill the view box exactly and leave holes where the eyes go.
TEST (EmbeddedIcons, CatHeadFillsItsViewBoxWithEyeHoles)
{
    auto head = loadDrawable ("CatHead_svg");
    ASSERT_NE (head, nullptr);
    const auto bounds = head->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.05f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.05f);
    EXPECT_NEAR (bounds.getRight(), 121.6f, 0.05f);
    EXPECT_NEAR (bounds.getBottom(), 121.6f, 0.05f);

    std::vector<juce::DrawablePath*> paths;
    collectPaths (*head, paths);
    // One path is required because the checks below look at paths[0] alone; a second shape could
    // cover an eye without being noticed.
    ASSERT_EQ (paths.size(), 1u);
    EXPECT_EQ (paths[0]->getFill().colour, juce::Colour (0xff000000));

    const auto transform = paths[0]->getTransform();
    auto path = paths[0]->getPath();
    // The path is stored in its own coordinates. Transforming this copy brings it into the units
    // of the bounds above, and the test points mean nothing without it.
    path.applyTransform (transform);
    // The two eye points lie 22.2 units to either side of the middle at 60.8 and must fall in
    // holes.
    EXPECT_FALSE (path.contains (38.6f, 72.5f));
    EXPECT_FALSE (path.contains (83.0f, 72.5f));
    // Points on the middle line above and below the eyes, and one to the left at eye height, must
    // be solid. This shows that the holes are local and the head isn't just an outline.
    EXPECT_TRUE (path.contains (60.8f, 50.0f));
    EXPECT_TRUE (path.contains (60.8f, 110.0f));
    EXPECT_TRUE (path.contains (20.0f, 72.5f));
}
