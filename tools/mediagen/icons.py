"""The cat head and the editor's icons, written as SVG text.

The cat head is one path (even-odd fill, so the eyes and nose are holes) whose extremes
touch all four edges of its 121.6-unit view box: the program fits a drawable by its path
bounds, so the knob's eyes (at 38.6, 72.5 and 83.0, 72.5) line up only then. Every control
point stays inside the box, because path bounds include control points. The icons use
the two colours the editor recolours: fill #000000 and stroke #292D32."""

import os

K = 0.5523  # cubic circle constant


def _ellipse(cx, cy, rx, ry):
    kx, ky = K * rx, K * ry
    f = lambda v: ("%.2f" % v).rstrip("0").rstrip(".")
    return ("M{a} {b}C{c} {d} {e} {g} {h} {i}C{j} {k} {l} {m} {n} {o}"
            "C{p} {q} {r} {s} {t} {u}C{v} {w} {x} {y} {a} {b}Z").format(
        a=f(cx), b=f(cy - ry),
        c=f(cx + kx), d=f(cy - ry), e=f(cx + rx), g=f(cy - ky), h=f(cx + rx), i=f(cy),
        j=f(cx + rx), k=f(cy + ky), l=f(cx + kx), m=f(cy + ry), n=f(cx), o=f(cy + ry),
        p=f(cx - kx), q=f(cy + ry), r=f(cx - rx), s=f(cy + ky), t=f(cx - rx), u=f(cy),
        v=f(cx - rx), w=f(cy - ky), x=f(cx - kx), y=f(cy - ry))


CAT_OUTLINE = ("M60.8 121.6"
               "C29.6 121.6 0 107.6 0 80.2"
               "C0 63.4 3.6 50.8 10.2 40.6"
               "L13.4 0"
               "L42.2 24.8"
               "C48.6 22.9 54.6 22.2 60.8 22.2"
               "C67 22.2 73 22.9 79.4 24.8"
               "L108.2 0"
               "L111.4 40.6"
               "C118 50.8 121.6 63.4 121.6 80.2"
               "C121.6 107.6 92 121.6 60.8 121.6Z")
CAT_NOSE = "M55.4 88.4C57.9 87.6 63.7 87.6 66.2 88.4L60.8 94.6Z"


def cat_head_svg():
    d = CAT_OUTLINE + _ellipse(38.6, 72.5, 8.2, 7.4) + _ellipse(83.0, 72.5, 8.2, 7.4) + CAT_NOSE
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 121.6 121.6" '
            'width="121.6" height="121.6">\n'
            '  <path fill="#000000" fill-rule="evenodd" d="%s"/>\n</svg>\n' % d)


STROKE = 'fill="none" stroke="#292D32" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"'


def _icon(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">\n'
            + body + '</svg>\n')


DROP = "M12 2.8C12 2.8 5.6 9.6 5.6 14.3C5.6 17.9 8.5 20.8 12 20.8C15.5 20.8 18.4 17.9 18.4 14.3C18.4 9.6 12 2.8 12 2.8Z"


def no_drop_svg():
    # A drop, struck through: stop every sound.
    return _icon('  <path %s d="%s"/>\n  <path %s d="M3.5 3.5L20.5 20.5"/>\n' % (STROKE, DROP, STROKE))


def export_drag_svg():
    # An arrow leaving an open tray: drag the rendered drop out.
    return _icon('  <path %s d="M11 3.2H8.2C5.2 3.2 3.2 5.2 3.2 8.2V15.8C3.2 18.8 5.2 20.8 8.2 20.8H15.8'
                 'C18.8 20.8 20.8 18.8 20.8 15.8V13"/>\n'
                 '  <path %s d="M12.6 11.4L20.4 3.6"/>\n'
                 '  <path %s d="M15.4 3.2H20.8V8.6"/>\n'
                 '  <path fill="#000000" d="M9.2 11.6C9.2 11.6 6.6 14.4 6.6 16.2C6.6 17.6 7.8 18.8 9.2 18.8'
                 'C10.6 18.8 11.8 17.6 11.8 16.2C11.8 14.4 9.2 11.6 9.2 11.6Z"/>\n' % (STROKE, STROKE, STROKE))


def paw_svg():
    toes = "".join(_ellipse(*t) for t in ((6.1, 10.3, 1.9, 2.4), (9.6, 6.6, 2.0, 2.6),
                                          (14.4, 6.6, 2.0, 2.6), (17.9, 10.3, 1.9, 2.4)))
    pad = ("M12 11.6C14.6 11.6 17.6 14.6 17.6 17.4C17.6 19.4 16.2 20.4 14.6 20.4"
           "C13.6 20.4 12.9 19.8 12 19.8C11.1 19.8 10.4 20.4 9.4 20.4"
           "C7.8 20.4 6.4 19.4 6.4 17.4C6.4 14.6 9.4 11.6 12 11.6Z")
    return _icon('  <path fill="#000000" d="%s"/>\n' % (toes + pad))


def nav_svg(direction):
    chevron = "M13.4 8.4L9.8 12L13.4 15.6" if direction < 0 else "M10.6 8.4L14.2 12L10.6 15.6"
    return _icon('  <circle cx="12" cy="12" r="9.2" %s/>\n  <path %s d="%s"/>\n' % (STROKE, STROKE, chevron))


def make_all(folder):
    files = {
        "CatHead.svg": cat_head_svg(),
        "NoDrop.svg": no_drop_svg(),
        "ExportDrag.svg": export_drag_svg(),
        "Paw.svg": paw_svg(),
        "NavLeft.svg": nav_svg(-1),
        "NavRight.svg": nav_svg(1),
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", newline="\n") as f:
            f.write(text)
        print("%-16s %5d bytes" % (name, len(text)))
