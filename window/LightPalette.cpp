/*
 * Derives the grey shades from one window colour, fills a palette with them and fixed accent
 * colours, then marks each role as set. The general colours have to come before the Disabled ones,
 * because setColor without a group writes to all groups.
 */
#include "LightPalette.h"

QPalette LightPalette()
{
    const QColor window(239, 239, 239);
    // 239 times 1.5 exceeds 255, so this comes out white; the darker shades are divisions, mid
    // being 239 / 1.3, about 184.
    const QColor light = window.lighter(150);
    const QColor mid = window.darker(130);
    const QColor dark = window.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor text(Qt::black);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    // The order is window text, window, light, dark, mid, text, base.
    QPalette palette(text, window, light, dark, mid, text, QColor(Qt::white));
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Shadow, shadow);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    // From here on only the Disabled group changes; Active and Inactive keep the values above.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(190, 190, 190));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(190, 190, 190));
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    // Every role counts as set, so none is taken from the application's palette.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            // Writing a brush back changes no colour, but it sets the role's bit in the palette's
            // resolve mask.
            palette.setBrush(g, r, palette.brush(g, r));
        }
    return palette;
}
