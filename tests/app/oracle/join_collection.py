#!/usr/bin/python3
"""Joins font files into one TrueType collection, each a member in the order given.

usage: join_collection.py OUT.ttc FONT...
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def main():
    collection = TTCollection()
    collection.fonts = [TTFont(path) for path in sys.argv[2:]]
    collection.save(sys.argv[1], shareTables=False)


if __name__ == "__main__":
    main()
