/*
 * Implements StackBlur on juce::Image pixel data. Compile-time tables replace the division by the
 * stack's weight sum, and blurLines slides a triangular-weight window along each line of a strided
 * buffer. blurImage runs that pass over rows, then over columns by swapping the step sizes. The
 * three public functions only fix the channel count.
 */
#include "StackBlur.h"

#include <array>
#include <cstdint>

namespace
{
    // The published tables: (sum × multiplier[r]) >> shift[r] divides by (r + 1)², the sum of
    // the stack's weights, without a division per pixel.
    struct StackBlurTables
    {
        std::array<std::uint16_t, 255> multiplier {};
        std::array<std::uint8_t, 255> shift {};

        constexpr StackBlurTables()
        {
            for (int r = 0; r < 255; ++r)
            {
                // For radius r, the weights 1 .. r+1 .. 1 sum to (r + 1)². shift is floor(log2 of
                // that) + 9, and multiplier is 2^shift / sum rounded up. For r = 2: sum 9, log2 3,
                // shift 12, ceil(4096 / 9) = 456.
                const auto weightSum = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
                int log2 = 0;

                while ((std::uint64_t { 1 } << (log2 + 1)) <= weightSum)
                    ++log2;

                const int s = log2 + 9;
                shift[(size_t) r] = (std::uint8_t) s;
                multiplier[(size_t) r] = (std::uint16_t) (((std::uint64_t { 1 } << s) + weightSum - 1) / weightSum);
            }
        }
    };

    constexpr StackBlurTables tables;

    // These pin three entries, so any change to the generator fails to compile.
    static_assert (tables.multiplier[2] == 456 && tables.shift[2] == 12);
    static_assert (tables.multiplier[127] == 512 && tables.shift[127] == 23);
    static_assert (tables.multiplier[254] == 259 && tables.shift[254] == 24);

    constexpr int maxStackSize = 2 * 254 + 1;

    // One pass over `count` lines of `length` pixels each. `step` is the byte distance between
    // neighbouring pixels along a line, `lineStep` between the first pixels of two lines.
    template <int numChannels>
    void blurLines (std::uint8_t* data, int length, int count, int step, int lineStep, int radius)
    {
        const auto mul = (std::uint64_t) tables.multiplier[(size_t) radius];
        const auto shr = (std::uint32_t) tables.shift[(size_t) radius];
        const int div = radius * 2 + 1;
        const int lastIndex = length - 1;

        // Ring of the current 2r + 1 pixels per channel; sum is their weighted total, sumOut the
        // left half with the centre, sumIn the right half.
        std::array<std::array<std::uint32_t, numChannels>, maxStackSize> stack;

        for (int line = 0; line < count; ++line)
        {
            std::uint8_t* const lineStart = data + (ptrdiff_t) line * lineStep;

            std::array<std::uint32_t, numChannels> sum {}, sumIn {}, sumOut {};

            // The left half and the centre hold copies of the first pixel, weighted 1 to r + 1, so
            // the edge repeats.
            for (int i = 0; i <= radius; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    const std::uint32_t v = lineStart[c];
                    stack[(size_t) i][(size_t) c] = v;
                    sum[(size_t) c] += v * (std::uint32_t) (i + 1);
                    sumOut[(size_t) c] += v;
                }
            }

            for (int i = 1; i <= radius; ++i)
            {
                // Right-half positions past the line's end repeat the last pixel.
                const std::uint8_t* src = lineStart + (ptrdiff_t) juce::jmin (i, lastIndex) * step;

                for (int c = 0; c < numChannels; ++c)
                {
                    const std::uint32_t v = src[c];
                    stack[(size_t) (i + radius)][(size_t) c] = v;
                    sum[(size_t) c] += v * (std::uint32_t) (radius + 1 - i);
                    sumIn[(size_t) c] += v;
                }
            }

            int stackPointer = radius;
            int sourceIndex = juce::jmin (radius, lastIndex);
            std::uint8_t* dst = lineStart;

            for (int x = 0; x < length; ++x)
            {
                // stackStart is the ring slot radius places behind the centre; it holds the oldest
                // pixel, which the incoming one replaces.
                int stackStart = stackPointer + div - radius;

                if (stackStart >= div)
                    stackStart -= div;

                // The incoming pixel is x + r + 1, held at the last pixel once the line runs out.
                if (sourceIndex < lastIndex)
                    ++sourceIndex;

                const std::uint8_t* src = lineStart + (ptrdiff_t) sourceIndex * step;

                int nextPointer = stackPointer + 1;

                if (nextPointer >= div)
                    nextPointer = 0;

                for (int c = 0; c < numChannels; ++c)
                {
                    // Output is sum × mul >> shr, about sum / (r + 1)². Subtracting sumOut and
                    // adding sumIn then shifts every weight by one, and the new centre moves from
                    // the right half to the left.
                    dst[c] = (std::uint8_t) (((std::uint64_t) sum[(size_t) c] * mul) >> shr);
                    sum[(size_t) c] -= sumOut[(size_t) c];

                    auto& oldest = stack[(size_t) stackStart][(size_t) c];
                    sumOut[(size_t) c] -= oldest;

                    oldest = src[c];
                    sumIn[(size_t) c] += oldest;
                    sum[(size_t) c] += sumIn[(size_t) c];

                    const auto centre = stack[(size_t) nextPointer][(size_t) c];
                    sumOut[(size_t) c] += centre;
                    sumIn[(size_t) c] -= centre;
                }

                stackPointer = nextPointer;
                dst += step;
            }
        }
    }

    template <int numChannels>
    void blurImage (juce::Image& image, int radius)
    {
        if (! image.isValid() || radius < 2)
            return;

        // Radii above 254 would index past the tables.
        radius = juce::jmin (radius, 254);

        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        // A stride smaller than the channel count would make neighbouring pixels overlap.
        if (pixels.pixelStride < numChannels)
            return;

        // Rows, then columns.
        blurLines<numChannels> (pixels.data, pixels.width, pixels.height, pixels.pixelStride, pixels.lineStride, radius);
        // Swapping length with count and the two strides turns the row pass into a column pass.
        blurLines<numChannels> (pixels.data, pixels.height, pixels.width, pixels.lineStride, pixels.pixelStride, radius);
    }
} // namespace

void stackBlurARGB (juce::Image& image, int radius)
{
    blurImage<4> (image, radius);
}

void stackBlurRGB (juce::Image& image, int radius)
{
    blurImage<3> (image, radius);
}

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    blurImage<1> (image, radius);
}
