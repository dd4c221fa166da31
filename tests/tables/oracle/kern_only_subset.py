#!/usr/bin/python3
"""Makes a small font whose only kerning is a kern table: DejaVu Sans
subset to "AVTWYaeoy" with its kern table and without GSUB, GPOS and GDEF.

    kern_only_subset.py SOURCE OUT
"""
import sys

from fontTools import subset


def main():
    source, out = sys.argv[1], sys.argv[2]
    subset.main([source, "--text=AVTWYaeoy", "--legacy-kern", "--drop-tables+=GSUB,GPOS,GDEF",
                 "--output-file=" + out])


if __name__ == "__main__":
    main()
