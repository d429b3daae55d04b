"""What each case looks like: its scene, its ten hidden things and its clutter.

Object k of a level is found in the scene and shown as panel icon k, so both
are drawn from the same emoji. The clutter of a level never repeats one of
its objects: a look-alike on the background would cost the player points.
"""

from dataclasses import dataclass, field

DEFAULT_SIZE = 64  # longest side of a hidden object, in design units


@dataclass(frozen=True)
class Thing:
    name: str
    char: str
    size: int = DEFAULT_SIZE
    hangs: bool = False  # hangs on a cord from above the panel edge
    flip: bool = False  # drawn upside down (a bulb hanging by its socket)


@dataclass(frozen=True)
class Case:
    scene: str
    evidence: str  # file name of the evidence picture
    badge: str  # emoji on the level-select card; None: the evidence item's own picture
    things: tuple
    clutter: tuple = field(default_factory=tuple)


def _things(*entries):
    return tuple(Thing(*s) if isinstance(s, tuple) else s for s in entries)


CASES = (
    Case(
        "chapel",
        "Layer-2-copy-2_0009_Cross.png",
        "⛪",
        _things(
            ("candle", "🕯", 70),
            ("bell", "🔔"),
            ("prayer book", "📖"),
            ("rose", "🌹"),
            ("dove", "🕊"),
            ("hourglass", "⏳", 58),
            ("vase", "🏺", 66),
            ("old key", "🗝"),
            ("chalice", "🍷"),
            ("coin", "🪙", 54),
        ),
        ("💐", "🌸", "📜", "🪔", "🪴", "🍞", "🧺", "🕰", "🎼", "🪑"),
    ),
    Case(
        "cafe",
        "Layer-2-copy-2_0008_Cup.png",
        "☕",
        _things(
            ("croissant", "🥐"),
            ("doughnut", "🍩", 58),
            ("cupcake", "🧁"),
            ("spoon", "🥄"),
            ("cake", "🍰"),
            ("salt shaker", "🧂", 62),
            ("cookie", "🍪", 56),
            ("teapot", "🫖"),
            ("milk", "🥛", 62),
            ("waffle", "🧇"),
        ),
        ("🍞", "🥖", "🍯", "🍋", "🥞", "🍫", "🍵", "🧃", "🍬", "📰"),
    ),
    Case(
        "tailor",
        "Layer-2-copy-2_0007_Tie.png",
        "👔",
        _things(
            ("top hat", "🎩"),
            ("gloves", "🧤"),
            ("shoe", "👞"),
            ("socks", "🧦"),
            ("glasses", "👓"),
            ("scarf", "🧣"),
            ("briefcase", "💼"),
            ("handbag", "👜"),
            ("coat", "🧥", 68),
            ("watch", "⌚", 58),
        ),
        ("👗", "👚", "👖", "🪡", "👒", "📏", "🪢", "🧶", "🧵", "🧷"),
    ),
    Case(
        "garden",
        "Layer-2-copy-2_0006_Wind-chime.png",
        "🎐",
        _things(
            ("sunflower", "🌻"),
            ("potted fern", "🪴"),
            ("snail", "🐌"),
            ("mushroom", "🍄", 58),
            ("frog", "🐸", 58),
            ("bucket", "🪣"),
            ("torch", "🔦"),
            ("hedgehog", "🦔"),
            ("cat", "🐈"),
            ("owl", "🦉"),
        ),
        ("🌿", "🍂", "🌷", "🐛", "🪨", "🐞", "🪵", "🍃", "🌱", "🥕"),
    ),
    Case(
        "toyshop",
        "Layer-2-copy-2_0005_Dool.png",
        "🪆",
        _things(
            ("teddy bear", "🧸"),
            ("yo-yo", "🪀", 58),
            ("kite", "🪁"),
            ("toy train", "🚂", 70),
            ("carousel horse", "🎠"),
            ("puzzle piece", "🧩", 58),
            ("die", "🎲", 54),
            ("boomerang", "🪃"),
            ("drum", "🥁"),
            ("toy car", "🚗"),
        ),
        ("🤖", "🎮", "🪅", "🎨", "🏀", "🦆", "🧮", "🚀", "🪄", "⛵"),
    ),
    Case(
        "kitchen",
        "Layer-2-copy-2_0004_Knife.png",
        "🔪",
        _things(
            ("frying pan", "🍳"),
            ("cheese", "🧀"),
            ("carrot", "🥕"),
            ("tomato", "🍅", 58),
            ("garlic", "🧄", 58),
            ("jar", "🫙", 60),
            ("egg", "🥚", 52),
            ("apple", "🍎", 56),
            ("onion", "🧅", 58),
            ("spoon", "🥄"),
        ),
        ("🥦", "🍋", "🍐", "🍆", "🌶", "🧂", "🍇", "🥒", "🍞", "🍽"),
    ),
    Case(
        "theatre",
        "Layer-2-copy-2_0003_Mask_.png",
        "🎭",
        _things(
            ("violin", "🎻"),
            ("trumpet", "🎺"),
            ("crown", "👑", 58),
            ("rose", "🌹", 58),
            ("top hat", "🎩", 58),
            ("ticket", "🎟", 58),
            ("microphone", "🎤", 56),
            ("saxophone", "🎷"),
            Thing("coat on a hook", "🧥", 56, hangs=True),
            Thing("stage lamp", "💡", 56, hangs=True, flip=True),
        ),
        ("🎀", "🪞", "🪕", "🥁", "🎸", "👒", "🪭", "👠", "🕯", "🎹"),
    ),
    Case(
        "sewing",
        "Layer-2-copy-2_0002_Button.png",
        "🧵",
        _things(
            ("ball of yarn", "🧶"),
            ("kimono", "👘"),
            ("purse", "👛"),
            ("basket", "🧺"),
            ("dress", "👗", 68),
            ("ribbon", "🎀"),
            ("mirror", "🪞"),
            ("scissors", "✂"),
            ("spool", "🧵", 60),
            ("ruler", "📏"),
        ),
        ("🪢", "👚", "🌸", "🪴", "🕰", "📦", "🧥", "🪑", "👒", "🧣"),
    ),
    Case(
        "locksmith",
        "Layer-2-copy-2_0001_Key.png",
        "🔑",
        _things(
            ("padlock", "🔒"),
            ("wrench", "🔧"),
            ("hammer", "🔨"),
            ("gear", "⚙"),
            ("screwdriver", "🪛"),
            ("bolt", "🔩"),
            ("magnet", "🧲"),
            ("clamp", "🗜"),
            ("saw", "🪚"),
            ("torch", "🔦"),
        ),
        ("⛓", "🪝", "🧰", "📦", "🕰", "🪜", "🧯", "🪵", "🛢", "📐"),
    ),
    Case(
        "lockers",
        "Layer-2-copy-2_0000_Bat.png",
        None,  # the emoji is a cricket bat; the evidence is a baseball bat
        _things(
            ("football", "⚽", 58),
            ("basketball", "🏀", 58),
            ("boxing glove", "🥊"),
            ("trophy", "🏆"),
            ("medal", "🥇"),
            ("trainer", "👟"),
            ("cap", "🧢"),
            ("stopwatch", "⏱"),
            ("table-tennis bat", "🏓"),
            ("vest", "🎽"),
        ),
        ("🏈", "🛹", "🎳", "🧴", "🧦", "🪥", "🧼", "🧺", "🥤", "🥍"),
    ),
)


def check():
    """Catches a clutter emoji that would pass for one of the level's objects."""
    for n, case in enumerate(CASES, 1):
        chars = {t.char for t in case.things}
        clash = chars.intersection(case.clutter)
        if clash:
            raise ValueError(f"level {n}: clutter repeats its objects {sorted(clash)}")
