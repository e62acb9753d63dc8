// Draws the plug-in's embedded pictures: the two faceplates, the knobs, the fader caps and the
// layout grid, into resources/images. Run it again after changing any of the art and commit
// the pictures it writes.
//
//   briskotane_image_generator <images folder> <fonts folder> [preview folder]

#include "ArtKit.h"
#include "BackgroundArt.h"
#include "FaderArt.h"
#include "GridArt.h"
#include "KnobArt.h"
#include "PreviewArt.h"

#include <iostream>
#include <map>

// Renders every image into one map before writing any, because the previews need the finished
// images. Too few arguments exit with 2, and a typeface load or write failure exits with 1. The
// first failed write stops the run, leaving earlier files on disk.
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: briskotane_image_generator <images folder> <fonts folder> [preview folder]\n";
        return 2;
    }

    // Both folders are resolved against the current working directory.
    const juce::File imageFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const auto faces = ArtKit::loadTypefaces (fontFolder);

    if (! faces.isComplete())
    {
        std::cerr << "could not load the four typefaces from " << fontFolder.getFullPathName() << "\n";
        return 1;
    }

    // The file table below and PreviewArt both look images up by these keys with at(), which
    // throws std::out_of_range for an absent key. Renaming a key here without renaming it there
    // breaks the run.
    std::map<juce::String, juce::Image> images;
    images["background"] = BackgroundArt::renderBackground (faces, false);
    images["mono"] = BackgroundArt::renderBackground (faces, true);
    // The two large knobs are rendered at 256 px and the two small ones at 128 px, twice the 128
    // and 64 px knob boxes.
    images["red"] = KnobArt::renderKnob (256, KnobArt::redLook());
    images["white"] = KnobArt::renderKnob (256, KnobArt::whiteLook());
    images["black"] = KnobArt::renderKnob (128, KnobArt::blackLook());
    images["orange"] = KnobArt::renderKnob (128, KnobArt::orangeLook());
    images["slider"] = FaderArt::renderSliderCap();
    images["sliderBlue"] = FaderArt::renderBlueCap();
    images["sliderWhite"] = FaderArt::renderWhiteCap();
    images["grid"] = GridArt::renderGrid (faces);

    // Map key and file name in the images folder. Files are written in this order and printed with
    // their sizes.
    const std::pair<const char*, const char*> files[] = {
        { "grid", "BRISKOTANE GRID.png" },
        { "sliderBlue", "BRISKOTANE_SLIDER_BLUE.png" },
        { "sliderWhite", "BRISKOTANE_SLIDER_WHITE.png" },
        { "background", "BRISKOTANE_BG.png" },
        { "mono", "BRISKOTANE_BG_MONO.png" },
        { "black", "BRISKOTANE_KNOB_BLACK.png" },
        { "orange", "briskotane_KNOB_ORANGE.png" },
        { "red", "BRISKOTANE_KNOB_RED.png" },
        { "white", "BRISKOTANE_KNOB_WHITE.png" },
        { "slider", "briskotane_SLIDER.png" },
    };

    for (const auto& [key, fileName] : files)
    {
        const auto file = imageFolder.getChildFile (fileName);

        if (! ArtKit::writePng (images.at (key), file))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << "  " << file.getSize() << " bytes\n";
    }

    // A third argument adds previews: the stereo and mono faceplates with controls placed on them,
    // four close-up crops and a sheet of every knob and cap.
    if (argc > 3)
    {
        const juce::File previewFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

        for (const auto mono : { false, true })
        {
            const auto file = previewFolder.getChildFile (mono ? "preview_mono.png" : "preview.png");

            if (! ArtKit::writePng (PreviewArt::renderPreview (faces, images, mono), file))
            {
                std::cerr << "could not write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << "\n";
        }

        // Full-resolution details of the stereo preview, for a close look.
        const auto preview = PreviewArt::renderPreview (faces, images, false);
        // Crops are in preview pixels (1504 x 960, twice the editor). The bottom strip, at y 560
        // with height 400, reaches exactly the image's last row. The stereo preview is rendered a
        // second time for these crops.
        const std::pair<const char*, juce::Rectangle<int>> details[] = {
            { "detail_header.png", { 0, 0, 900, 240 } },
            { "detail_knobs.png", { 440, 160, 640, 420 } },
            { "detail_left.png", { 0, 160, 480, 760 } },
            { "detail_bottom.png", { 240, 560, 1000, 400 } },
        };

        // A failed crop write exits with 1.
        for (const auto& [name, area] : details)
            if (! ArtKit::writePng (preview.getClippedImage (area), previewFolder.getChildFile (name)))
                return 1;

        const auto sheetFile = previewFolder.getChildFile ("controls.png");

        if (! ArtKit::writePng (PreviewArt::renderControlSheet (images), sheetFile))
        {
            std::cerr << "could not write " << sheetFile.getFullPathName() << "\n";
            return 1;
        }

        std::cout << sheetFile.getFullPathName() << "\n";
    }

    return 0;
}
