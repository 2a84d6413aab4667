#!/usr/bin/env python3
"""The dragon and Koch curves drawn by Python's turtle with the animation off (tracer(0)), for
bench.sh's comparison with Quelmo's programs: prints one line per figure with its moves and
moves per second. Needs python3-tk and a display (bench.sh starts Xvfb where there is none).

Usage: python_turtle.py [DRAGON_DEPTH [KOCH_DEPTH]]"""
import math
import sys
import time
import turtle


def drachen(t, n, p, length):
    if n <= 0:
        t.forward(round(length))
        return
    t.left(45 * p)
    drachen(t, n - 1, -1, length / math.sqrt(2))
    t.left(-90 * p)
    drachen(t, n - 1, 1, length / math.sqrt(2))
    t.left(45 * p)


def koch(t, n, length):
    if n <= 0:
        t.forward(length)
        return
    koch(t, n - 1, length / 3)
    t.left(60)
    koch(t, n - 1, length / 3)
    t.left(-120)
    koch(t, n - 1, length / 3)
    t.left(60)
    koch(t, n - 1, length / 3)


def measure(name, moves, draw):
    screen = turtle.Screen()
    screen.clear()
    screen.tracer(0)
    t = turtle.Turtle()
    t.hideturtle()
    t.speed(0)
    start = time.perf_counter()
    draw(t)
    screen.update()
    seconds = time.perf_counter() - start
    print(f"{name} {moves} {moves / seconds:.0f}")
    sys.stdout.flush()


def main():
    dragon_depth = int(sys.argv[1]) if len(sys.argv) > 1 else 16
    koch_depth = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    sys.setrecursionlimit(10000)
    measure(f"PythonDrachen{dragon_depth}", 2 ** dragon_depth, lambda t: drachen(t, dragon_depth, 1, 300))
    measure(f"PythonKoch{koch_depth}", 4 ** koch_depth, lambda t: koch(t, koch_depth, 540))


if __name__ == "__main__":
    main()
