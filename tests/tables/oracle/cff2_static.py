"""Converts a static CFF font into a static CFF2 font.

cff2_static.py SOURCE.otf TARGET.otf

The charstrings lose their subroutines and their width operands (CFF2 has
none; the advances stay in hmtx), then the table becomes CFF2. A CID-keyed
font keeps its Font DICTs and FDSelect.
"""
import sys

from fontTools import subset  # noqa: F401  (adds CFFFontSet.desubroutinize)
from fontTools.cffLib import specializer
from fontTools.misc.psCharStrings import T2CharString
from fontTools.ttLib import TTFont
from fontTools.varLib.cff import convertCFFtoCFF2


def main(source, target):
    font = TTFont(source)
    font.getGlyphOrder()
    cff = font["CFF "].cff
    cff.desubroutinize()
    top = cff.topDictIndex[0]
    charstrings = top.CharStrings
    for name in charstrings.keys():
        cs = charstrings[name]
        cs.decompile()
        commands = specializer.programToCommands(cs.program)
        # The width, when present, is the first command's extra operand;
        # programToCommands hands it over as a command of its own.
        if commands and commands[0][0] == "":
            commands = commands[1:]
        program = specializer.commandsToProgram(commands)
        if program and program[-1] == "endchar":
            program = program[:-1]
        charstrings[name] = T2CharString(program=program, private=cs.private, globalSubrs=cs.globalSubrs)
    convertCFFtoCFF2(font)
    font.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
