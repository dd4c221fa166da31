"""Reads a designspace document written by the exporter with fontTools'
designspaceLib and its master UFOs with UFOReader (validate=True).

  designspace_check.py summary DOC [SOURCE]
      One line per axis ("axis tag min default max name"; a discrete axis
      "axis tag values=... default name"), per map pair ("map tag in out"),
      per label ("label tag name uservalue"), per source ("source file
      name location"), per instance ("instance name location"), per rule
      ("rule conditions -> subs"), per lib key ("lib key value"). With
      SOURCE, a variable font, every master UFO's glyphs are compared with
      SOURCE instanced at the master's user location: "outlines N ok" or the
      first difference.
  designspace_check.py switch DOC TEXT WGHT...
      Builds the variable font from the document with ufo2ft and prints,
      per user weight, the glyphs hb-shape gives for TEXT."""

import os
import subprocess
import sys
import tempfile

from fontTools.designspaceLib import DesignSpaceDocument
from fontTools.pens.pointPen import AbstractPointPen
from fontTools.ttLib import TTFont
from fontTools.ufoLib import UFOReader


def num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def loc(d):
    return ",".join("%s=%s" % (k, num(v)) for k, v in sorted(d.items()))


class Collect(AbstractPointPen):
    def __init__(self):
        self.contours = []

    def beginPath(self, identifier=None, **kw):
        self.current = []

    def endPath(self):
        self.contours.append(self.current)

    def addPoint(self, pt, segmentType=None, smooth=False, name=None, identifier=None, **kw):
        self.current.append((pt[0], pt[1]))

    def addComponent(self, base, transformation, identifier=None, **kw):
        self.contours.append([("component", base)])


class G:
    pass


def summary(path, source):
    doc = DesignSpaceDocument.fromfile(path)
    out = []
    for a in doc.axes:
        if hasattr(a, "values") and a.values:
            out.append("axis %s values=%s default=%s %s" % (a.tag, " ".join(num(v) for v in a.values),
                                                          num(a.default), a.name))
        else:
            out.append("axis %s %s %s %s %s" % (a.tag, num(a.minimum), num(a.default), num(a.maximum), a.name))
        for i, o in a.map:
            out.append("map %s %s %s" % (a.tag, num(i), num(o)))
        for l in a.axisLabels:
            out.append("label %s %s %s" % (a.tag, l.name, num(l.userValue)))
    for l in doc.locationLabels:
        out.append("toplabel %s %s" % (l.name, loc(l.userLocation)))
    base = os.path.dirname(path)
    for s in doc.sources:
        out.append("source %s|%s|%s" % (s.filename, s.name, loc(s.location)))
        reader = UFOReader(os.path.join(base, s.filename), validate=True)
        reader.readInfo(G())
        reader.readLib()
        gs = reader.getGlyphSet(validateRead=True)
        for n in gs.keys():
            gs.readGlyph(n, G(), None, validate=True)
    for i in doc.instances:
        out.append("instance %s %s" % (i.styleName, loc(i.designLocation)))
    for r in doc.rules:
        conds = ";".join("%s:%s:%s" % (c["name"], num(c["minimum"]) if c.get("minimum") is not None else "-",
                                        num(c["maximum"]) if c.get("maximum") is not None else "-")
                         for cs in r.conditionSets for c in cs)
        out.append("rule %s -> %s" % (conds, " ".join("%s>%s" % s for s in r.subs)))
    if doc.rulesProcessingLast:
        out.append("rules processing last")
    for k in sorted(doc.lib):
        out.append("lib %s %s" % (k, doc.lib[k]))
    if source:
        from fontTools.varLib import instancer
        for n, s in enumerate(doc.sources):
            user = {}
            for a in doc.axes:
                if a.name in s.location:
                    user[a.tag] = a.map_backward(s.location[a.name])
            import io
            buffer = io.BytesIO()
            instancer.instantiateVariableFont(TTFont(source), user).save(buffer)
            buffer.seek(0)
            font = TTFont(buffer)
            reader = UFOReader(os.path.join(base, s.filename))
            order = reader.readLib()["public.glyphOrder"]
            gs = reader.getGlyphSet()
            names = font.getGlyphOrder()
            sset = font.getGlyphSet()
            problem = None
            # A master UFO leaves out the glyphs the master has no layer of;
            # the names are the source font's.
            for uname in order:
                sname = uname if uname in sset else names[0]
                mine, theirs = Collect(), Collect()
                gs.readGlyph(uname, G(), mine)
                sset[sname].drawPoints(theirs)
                a = [[p for p in c if p[0] != "component"] for c in mine.contours]
                b = [[p for p in c if p[0] != "component"] for c in theirs.contours]
                if len(a) != len(b) or any(len(x) != len(y) or any(abs(p[0] - q[0]) > 1 or abs(p[1] - q[1]) > 1
                                                                   for p, q in zip(x, y)) for x, y in zip(a, b)):
                    problem = "%s differs at %s: %s / %s" % (uname, loc(user), a[0][:3] if a else a, b[0][:3] if b else b)
                    break
            out.append("outlines %d %s" % (n, problem or "ok"))
    print("\n".join(out))


def switch(path, text, weights):
    import ufo2ft
    import ufoLib2
    doc = DesignSpaceDocument.fromfile(path)
    doc.loadSourceFonts(ufoLib2.Font.open)
    font = ufo2ft.compileVariableTTF(doc)
    with tempfile.TemporaryDirectory() as tmp:
        f = os.path.join(tmp, "vf.ttf")
        font.save(f)
        for w in weights:
            r = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", "--variations=wght=%s" % w, f, text],
                               capture_output=True, text=True, check=True)
            print("%s %s" % (w, r.stdout.strip()))


if sys.argv[1] == "summary":
    summary(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
else:
    switch(sys.argv[2], sys.argv[3], sys.argv[4:])
