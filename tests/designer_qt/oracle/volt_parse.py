"""Parses a VOLT project text with fontTools' VOLT parser.

Usage: volt_parse.py <file.vtp>
Prints the number of statements read; exits non-zero (with the parser's
message) when the text does not parse.
"""
import sys

from fontTools.voltLib.parser import Parser


def main():
    statements = Parser(sys.argv[1]).parse().statements
    print(len(statements))


if __name__ == "__main__":
    main()
