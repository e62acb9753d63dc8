/*
 * Draws and animates the kit's push button. Hover and press call animateHighlightTo, and animated
 * label changes call setLabelTextAnimated; both start one 16 ms timer. Its callback eases
 * hoverLevel and fadeProgress with smoothstep and stops once both are done. paintButton fills a
 * cached rounded outline using colours from chooseLook, which uses either a fixed grey scheme or
 * role colours read from component properties. It then draws the label, cross-fading old and new
 * text while a fade runs. The cached outline is invalidated whenever text, font or radii change.
 */
#include "BarButton.h"

#include "CornerOutline.h"
#include "EmbeddedTypefaces.h"

namespace
{
    constexpr float animationMs = 150.0f;

    // Cubic ease 3t² − 2t³ for t in 0..1. For example, t = 0.25 gives 0.15625 and t = 0.5 gives
    // 0.5, and the slope is zero at both ends.
    float smoothstep (float t) noexcept
    {
        return (3.0f - 2.0f * t) * t * t;
    }

    // Clamps before rounding so the byte cannot wrap. For example, 0.5 gives round(127.5) = 128.
    juce::uint8 alphaByte (float a) noexcept
    {
        if (a <= 0.0f)
            return 0;

        if (a >= 1.0f)
            return 255;

        return (juce::uint8) juce::roundToInt (a * 255.0f);
    }

    struct RoleColours
    {
        juce::uint32 base, highlight, label;
    };

    // Chooses colours from the role name and mode index. Clip-like roles are dark for any index
    // other than 1 or 2, including -1. An unknown role falls through to the toggle rule at the
    // end.
    RoleColours roleColoursFor (const juce::String& role, int modeIndex, bool lit, bool toggledOn)
    {
        constexpr RoleColours dark { 0xff2d2d2d, 0xff4c4c4c, 0xffffffff };
        constexpr RoleColours red { 0xff8e232f, 0xffc84d5d, 0xffffffff };
        constexpr RoleColours white { 0xffffffff, 0xffd67a85, 0xff8e232f };

        if (role == "clip" || role == "mode" || role == "oversampling")
        {
            if (modeIndex == 1) return red;
            if (modeIndex == 2) return white;
            return dark;
        }

        if (role == "tube")
        {
            switch (modeIndex)
            {
                case 0: return red;
                case 1: return white;
                case 2: return { 0xfff15a29, 0xfff57a51, 0xffffffff };
                case 3: return { 0xffffffff, 0xffffa07a, 0xfff15a29 };
                default: return dark;
            }
        }

        // `lit` is true when the button is toggled on or its highlight is forced.
        if (role == "manual" || role == "website" || role == "shortcut")
            return lit ? RoleColours { 0xffd368ac, 0xffdc91c2, 0xffffffff } : dark;

        return toggledOn ? red : dark;
    }
} // namespace

BarButton::BarButton (const juce::String& name, const juce::Font& font)
    : juce::Button (name),
      labelFont (withEmbeddedTypeface (font))
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setLabelText (const juce::String& newText)
{
    // Identical text returns early, with no invalidation or repaint. This setter leaves the fade
    // fields as they are.
    if (newText == getButtonText())
        return;

    setButtonText (newText);
    invalidateOutline();
    repaint();
}

void BarButton::setLabelFont (const juce::Font& font)
{
    // A font without a typeface would be drawn in whatever the host's default look-and-feel
    // picks; the label always draws in the embedded face the font names.
    labelFont = withEmbeddedTypeface (font);
    invalidateOutline();
}

void BarButton::setLabelTextImmediate (const juce::String& newText)
{
    setButtonText (newText);
    // Clears all fade state, so a running cross-fade stops at once and the next animated change
    // starts from this text.
    fadeFromText = newText;
    fadeToText.clear();
    fadeProgress = 1.0f;
    fading = false;
    invalidateOutline();
    repaint();
}

void BarButton::setLabelTextAnimated (const juce::String& newText)
{
    // While a fade is running, even identical text passes this check and restarts the fade.
    if (newText == getButtonText() && ! fading)
        return;

    fadeFromText = getButtonText();
    fadeToText = newText;
    fading = true;
    fadeProgress = 0.0f;

    setButtonText (newText);
    // The timer may already be running for the hover ease. Restarting it is harmless, because the
    // one callback advances both animations.
    fadeStartTime = now();
    startTimer (16);
    invalidateOutline();
    repaint();
}

void BarButton::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomLeft, float bottomRight)
{
    CornerOutline::setRadii (cornerRadii, topLeft, topRight, bottomLeft, bottomRight);
    invalidateOutline();
    repaint();
}

void BarButton::setHighlighted (bool shouldBeHighlighted)
{
    if (forcedHighlight == shouldBeHighlighted)
        return;

    forcedHighlight = shouldBeHighlighted;
    repaint();
}

void BarButton::animateHighlightTo (float level)
{
    // Starts from the current level rather than from 0 or 1, so leaving halfway through an enter
    // eases back from where the level stands.
    hoverStartLevel = hoverLevel;
    hoverTargetLevel = juce::jlimit (0.0f, 1.0f, level);
    hoverStartTime = now();
    startTimer (16);
}

void BarButton::timerCallback()
{
    const auto time = now();

    // t is the fraction of the 150 ms that has passed. For example, 75 ms in gives t = 0.5, which
    // puts hoverLevel halfway. The unsigned subtraction stays correct across a wrap of the
    // millisecond counter.
    const float t = juce::jlimit (0.0f, 1.0f, (float) (time - hoverStartTime) / animationMs);
    hoverLevel = hoverStartLevel + (hoverTargetLevel - hoverStartLevel) * smoothstep (t);

    if (fading)
    {
        const float u = juce::jlimit (0.0f, 1.0f, (float) (time - fadeStartTime) / animationMs);
        fadeProgress = smoothstep (u);

        // Once the fade ends, the new text becomes the base for any later fade.
        if (u >= 1.0f)
        {
            fadeProgress = 1.0f;
            fading = false;
            fadeFromText = getButtonText();
            fadeToText.clear();
        }
    }
    else
    {
        fadeProgress = 1.0f;
    }

    // Stops only when the hover ease has reached its target and no fade is running. A fade started
    // during a hover keeps the timer alive for both.
    if (t >= 1.0f && ! fading)
        stopTimer();

    repaint();
}

const juce::Path& BarButton::getOutlinePath (juce::Rectangle<float> bounds)
{
    // Rebuilds the outline only when it was invalidated, or when the bounds or radii differ from
    // those the cached path was built with.
    if (outlineValid && bounds == outlineBounds && CornerOutline::sameRadii (cornerRadii, outlineRadii))
        return outlinePath;

    CornerOutline::build (outlinePath, bounds, cornerRadii);

    outlineBounds = bounds;
    std::copy (std::begin (cornerRadii), std::end (cornerRadii), std::begin (outlineRadii));
    outlineValid = true;
    return outlinePath;
}

float BarButton::measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Whitespace glyphs are left out of the box, so leading and trailing spaces add no width.
    return glyphs.getBoundingBox (0, -1, false).getWidth();
}

juce::String BarButton::fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int maxWidth)
{
    const auto limit = (float) maxWidth;

    // A width of zero or less is treated as no limit, and text that already fits comes back
    // unchanged.
    if (maxWidth <= 0 || measureTextWidth (text, font) <= limit)
        return text;

    const juce::String lead = text.startsWithChar (' ') ? " " : "";
    // The length check stops a lone space from counting as both the leading and the trailing
    // space.
    const juce::String trail = (text.length() > lead.length() && text.endsWithChar (' ')) ? " " : "";
    const auto core = text.substring (lead.length(), text.length() - trail.length());

    // If even the bare ellipsis with its spaces does not fit, the result is the leading space and
    // "..." without the trailing space.
    if (measureTextWidth (lead + "..." + trail, font) > limit)
        return lead + "...";

    auto candidateFor = [&] (int n)
    {
        // The prefix is trimmed at its end, so the ellipsis never follows a space.
        return lead + core.substring (0, n).trimEnd() + "..." + trail;
    };

    // Binary search for the longest prefix whose candidate fits, assuming width grows with length.
    // A 20-character core takes about five measurements. If no prefix fits, best stays 0 and the
    // result is the bare ellipsis, which was checked above to fit.
    int lo = 0, hi = core.length(), best = 0;

    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;

        if (measureTextWidth (candidateFor (mid), font) <= limit)
        {
            best = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }

    return candidateFor (best);
}

BarButton::Look BarButton::chooseLook() const
{
    const float level = juce::jlimit (0.0f, 1.0f, hoverLevel);

    if (! useRoleColours)
    {
        // In the grey scheme the fill blends toward the lighter colour by the hover level, except
        // when the button is disabled.
        const auto fill = juce::Colour (0xff383838).interpolatedWith (juce::Colour (0xff4c4c4c), isEnabled() ? level : 0.0f);

        if (! isEnabled())
            return { fill, juce::Colour (0xff1c1c1c) };

        const bool bright = getToggleState() || forcedHighlight || brightText;
        return { fill, juce::Colour (bright ? 0xfff2f0e9 : 0xff1c1c1c) };
    }

    if (! isEnabled())
        return { juce::Colour (0x8c2d2d2d), juce::Colour (0xff8e8e8e) };

    const auto& props = getProperties();
    const auto role = props["role"].toString();
    // A missing "modeIndex" becomes -1, which gives the dark colours for the clip and tube roles.
    const int modeIndex = props.contains ("modeIndex") ? (int) props["modeIndex"] : -1;
    const bool lit = getToggleState() || forcedHighlight;

    const auto colours = roleColoursFor (role, modeIndex, lit, getToggleState());
    const auto base = juce::Colour (colours.base);
    const auto highlight = juce::Colour (accentHighlight ? 0xffd368ac : colours.highlight);

    // Below 0.001 the base colour is used without blending, so a tiny level left by the ease shows
    // exactly the base. accentHighlight replaces the role's highlight colour.
    const auto fill = hoverLevel > 0.001f ? base.interpolatedWith (highlight, level) : base;
    return { fill, juce::Colour (brightText ? 0xffffffff : colours.label) };
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (labelFont);

    // The label area is inset by `indent` on both sides, and its width never drops below zero.
    const auto labelArea = juce::Rectangle<int> (indent, 0, juce::jmax (0, getWidth() - 2 * indent), getHeight());
    const auto look = chooseLook();

    g.setColour (look.fill);
    g.fillPath (getOutlinePath (getLocalBounds().toFloat()));

    const bool presetDisplay = (bool) getProperties()["isPresetDisplay"];
    auto shown = getButtonText();

    // The preset display shortens its text to the label width and never cross-fades.
    if (presetDisplay)
        shown = fitTextWithEllipsis (shown, labelFont, labelArea.getWidth());

    // The old text fades out while the new one fades in over the same area. For example, at
    // progress 0.25 the old text draws at alpha 191 and the new at 64.
    if (fading && ! presetDisplay && fadeFromText.isNotEmpty())
    {
        g.setColour (look.label.withAlpha (alphaByte (1.0f - fadeProgress)));
        g.drawText (fadeFromText, labelArea, justification, true);
        g.setColour (look.label.withAlpha (alphaByte (fadeProgress)));
        g.drawText (shown, labelArea, justification, true);
        return;
    }

    g.setColour (look.label);
    g.drawText (shown, labelArea, justification, true);
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHighlightTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While "menuHoverLock" is set, the highlight stays lit after the pointer leaves.
    if (! (bool) getProperties()["menuHoverLock"])
        animateHighlightTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press never reaches juce::Button, so it cannot click. The callback fires on the
    // press itself.
    if (e.mods.isRightButtonDown())
    {
        rightButtonDown = true;
        animateHighlightTo (1.0f);

        if (onRightClick)
            onRightClick (e);

        return;
    }

    rightButtonDown = false;
    juce::Button::mouseDown (e);
    animateHighlightTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    // The matching release is swallowed as well, so juce::Button never sees an up without its
    // down.
    if (rightButtonDown)
    {
        rightButtonDown = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Returning false passes every key on to the parent components.
    return false;
}
