#!/usr/bin/env python3
"""Makes one part of the shipped data set into the program folder, then touches its stamp file.

    make_data.py PART PROGRAM_FOLDER STAMP_FILE

PART is one of: texts (language, category, configuration, help and sample files), skins (the
button and background pictures of the three languages), pictures (backgrounds, covers, seals and
text-box frames under QBKResource/), music (MP3 and MIDI pieces under QBKResource/Music/), icons
(the application icon and the book file icon under icons/hicolor/, for scripts/install.sh).
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

PARTS = {
    'texts': 'make_texts',
    'skins': 'make_skins',
    'pictures': 'make_pictures',
    'music': 'make_music',
    'icons': 'make_icons',
}


def main(argv):
    if len(argv) != 4 or argv[1] not in PARTS:
        sys.stderr.write(__doc__)
        return 2
    part, out_dir, stamp = argv[1], argv[2], argv[3]
    os.makedirs(out_dir, exist_ok=True)
    started = time.time()
    module = __import__(PARTS[part])
    module.make(out_dir)
    os.makedirs(os.path.dirname(os.path.abspath(stamp)), exist_ok=True)
    with open(stamp, 'w') as out:
        out.write('%s made in %.1f s\n' % (part, time.time() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
