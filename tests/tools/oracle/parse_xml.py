"""Parses a transform script file with Python's XML parser.

Usage: parse_xml.py FILE
Prints the root element's tag and the number of operation elements in its
TransformScript elements.
"""

import sys
import xml.etree.ElementTree as ET


def main():
    root = ET.parse(sys.argv[1]).getroot()
    count = sum(len(list(script)) for script in root.iter("TransformScript"))
    print(root.tag, count)


if __name__ == "__main__":
    main()
