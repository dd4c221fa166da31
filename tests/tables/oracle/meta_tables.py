"""meta tables made and read by fontTools.

    meta_tables.py compile TAG=TEXT ...   prints the hex bytes of a meta table
                                          holding these maps (TEXT as UTF-8)
    meta_tables.py decompile HEX          prints "<tag> <hex of the map's bytes>"
                                          for every map of the table
"""
import sys

from fontTools.ttLib import newTable


def main():
    table = newTable("meta")
    if sys.argv[1] == "compile":
        table.data = {}
        for item in sys.argv[2:]:
            tag, text = item.split("=", 1)
            table.data[tag] = text if tag in ("dlng", "slng") else text.encode("utf-8")
        print(table.compile(None).hex())
    else:
        table.decompile(bytes.fromhex(sys.argv[2]), None)
        for tag, value in table.data.items():
            if isinstance(value, str):
                value = value.encode("utf-8")
            print(tag, value.hex())


main()
