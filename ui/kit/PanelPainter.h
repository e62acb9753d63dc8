#pragma once

#include "PanelStyle.h"

// Paints a raised panel over the area: both shadows, the body, the highlight bands and the rim,
// all clipped to the panel's own rounded shape. Message thread, inside paint calls.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style);

// One soft shadow for the area, grown by `spread` on every side and moved down by `offsetY`.
// A transparent colour draws nothing and leaves the shadow cache alone.
void drawShadowImage (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour colour,
                      int blur, float spread, float offsetY);
