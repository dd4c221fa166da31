"""What each of a font's GSUB and GPOS tables holds, as the layout model
merges and the splitter separates them again.

Usage: split_layout.py FONT

Prints, one record a line:
  lookups TABLE COUNT             the table's LookupList length
  lang TABLE SCRIPT LANG FEAT...  per table, every script of that table and
                                  every language system of that script in
                                  either table (a language the table lacks
                                  takes the table's default language system,
                                  as the model's reader does); FEAT is
                                  tag:i,j (LookupList indexes in feature
                                  order, each once), in language-system order with the
                                  required feature first. Features without
                                  lookups are left out (a GPOS size feature
                                  with parameters stays), and so are language
                                  systems left without features.
"""
import sys

from fontTools.ttLib import TTFont


def script_tag(tag):
    return "DFLT" if tag.strip() == "" or tag == "\0\0\0\0" else tag


def features_of(tag, table, langsys):
    records = table.FeatureList.FeatureRecord if table.FeatureList else []
    indices = list(langsys.FeatureIndex)
    if langsys.ReqFeatureIndex != 0xFFFF:
        indices.insert(0, langsys.ReqFeatureIndex)
    out = []
    for index in indices:
        if index >= len(records):
            continue
        record = records[index]
        # A lookup listed again in one feature runs once: only its first
        # place counts.
        lookups = list(dict.fromkeys(record.Feature.LookupListIndex))
        if not lookups and not (tag == "GPOS" and record.FeatureTag == "size" and record.Feature.FeatureParams):
            continue
        out.append(f"{record.FeatureTag}:" + ",".join(str(i) for i in lookups))
    return out


def main():
    font = TTFont(sys.argv[1], lazy=False)
    tables = {tag: font[tag].table for tag in ("GSUB", "GPOS") if tag in font}
    langs_by_script = {}
    for table in tables.values():
        if not table.ScriptList:
            continue
        for record in table.ScriptList.ScriptRecord:
            langs = langs_by_script.setdefault(script_tag(record.ScriptTag), set())
            if record.Script.DefaultLangSys:
                langs.add("dflt")
            langs.update(l.LangSysTag for l in record.Script.LangSysRecord)
    for tag, table in tables.items():
        print("lookups", tag, table.LookupList.LookupCount if table.LookupList else 0)
        if not table.ScriptList:
            continue
        for record in table.ScriptList.ScriptRecord:
            script = record.Script
            name = script_tag(record.ScriptTag)
            for lang in sorted(langs_by_script[name]):
                chosen = script.DefaultLangSys if lang == "dflt" else None
                for lrec in script.LangSysRecord:
                    if lrec.LangSysTag == lang:
                        chosen = lrec.LangSys
                if chosen is None:
                    chosen = script.DefaultLangSys
                feats = features_of(tag, table, chosen) if chosen is not None else []
                if feats:
                    print("lang", tag, name, lang, *feats)


if __name__ == "__main__":
    main()
