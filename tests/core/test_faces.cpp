// The faces layouts name, and the installed faces they are drawn with.
#include "faces.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(Faces, LayoutFacesAreDrawnWithInstalledFacesOfTheSameMetrics)
{
    const struct { const char *layout, *installed; bool fixed; } cases[] = {
        {"Arial", "Liberation Sans", false},
        {"MS Sans Serif", "Liberation Sans", false},
        {"ms sans serif", "Liberation Sans", false},
        {"Courier New", "Liberation Mono", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InstalledFace(QLatin1String(c.layout)), QLatin1String(c.installed)) << c.layout;
        // Installed, not a fallback (the face's package is missing when this fails).
        const QFontInfo info(FaceFont(QLatin1String(c.layout), 10, true));
        EXPECT_EQ(info.family(), QLatin1String(c.installed)) << c.layout;
        EXPECT_EQ(info.fixedPitch(), c.fixed) << c.layout;
        EXPECT_TRUE(info.bold()) << c.layout;
        EXPECT_EQ(QFontInfo(FaceFontPixels(QLatin1String(c.layout), 11)).pixelSize(), 11) << c.layout;
    }
    // A printer's own face on a demo page is asked for by its name.
    EXPECT_EQ(InstalledFace(QStringLiteral("ZORV Micro 1pt")), QStringLiteral("ZORV Micro 1pt"));
    EXPECT_EQ(FaceFont(QStringLiteral("ZORV Micro 1pt"), 1.5).family(), QStringLiteral("ZORV Micro 1pt"));
}
