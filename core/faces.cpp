/*
 * Maps the face names that layouts use to installed faces and builds fonts from them.
 * InstalledFace does a case-blind table lookup, baseFont adds a matching style hint, and FaceFont
 * and FaceFontPixels then set size, weight and underline.
 */
#include "faces.h"

QString InstalledFace(const QString &layoutFace)
{
    static const struct {
        QLatin1String layout;
        const QString &installed;
    } map[] = {
        {QLatin1String("Arial"), SansFace},
        {QLatin1String("MS Sans Serif"), SansFace},
        {QLatin1String("Courier New"), MonoFace},
    };
    for (const auto &m : map)
        if (layoutFace.compare(m.layout, Qt::CaseInsensitive) == 0)
            return m.installed;
    // Names not in the table, such as a printer's own fonts, come back unchanged and get no style
    // hint.
    return layoutFace;
}

namespace {

QFont baseFont(const QString &layoutFace)
{
    const QString face = InstalledFace(layoutFace);
    QFont f(face);
    // Keeps a missing face's stand-in of the same kind.
    if (face == MonoFace)
        f.setStyleHint(QFont::TypeWriter);
    else if (face == SansFace)
        f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace

QFont FaceFont(const QString &layoutFace, qreal points, bool bold, bool underline)
{
    QFont f = baseFont(layoutFace);
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QFont FaceFontPixels(const QString &layoutFace, int pixels, bool bold)
{
    QFont f = baseFont(layoutFace);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
