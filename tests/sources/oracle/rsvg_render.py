#!/usr/bin/python3
"""Renders an SVG file to a PNG of the given size with rsvg-convert (librsvg2-bin).

Usage: rsvg_render.py <svg file> <png file> <size>
"""
import subprocess
import sys

svg, png, size = sys.argv[1], sys.argv[2], sys.argv[3]
subprocess.run(["rsvg-convert", "-w", size, "-h", size, "-o", png, svg], check=True)
print(png)
