"""Particle effects: XML property lists, each with a texture file of its own.

The engine reads the keys below (absent keys count as 0); the emission rate
is maxParticles / particleLifespan per second, and a duration of -1 emits
for ever. Colours are 0..1; blend 770/771 is normal, 770/1 additive.
"""

import os
import plistlib

from PIL import Image, ImageDraw

from gen_common import radial_mask, save_png

# The hinted object swells for 0.5 s and shrinks back for 0.5 s.
HINT_SWELL_SECONDS = 1.0

NORMAL = (770, 771)
ADDITIVE = (770, 1)
ENDLESS = -1.0

KEYS = (
    "maxParticles particleLifespan particleLifespanVariance duration emitterType "
    "sourcePositionVariancex sourcePositionVariancey angle angleVariance speed speedVariance "
    "gravityx gravityy radialAcceleration radialAccelVariance tangentialAcceleration "
    "tangentialAccelVariance maxRadius maxRadiusVariance minRadius rotatePerSecond "
    "rotatePerSecondVariance startParticleSize startParticleSizeVariance finishParticleSize "
    "finishParticleSizeVariance rotationStart rotationStartVariance rotationEnd rotationEndVariance "
    "startColorRed startColorGreen startColorBlue startColorAlpha "
    "startColorVarianceRed startColorVarianceGreen startColorVarianceBlue startColorVarianceAlpha "
    "finishColorRed finishColorGreen finishColorBlue finishColorAlpha "
    "finishColorVarianceRed finishColorVarianceGreen finishColorVarianceBlue finishColorVarianceAlpha "
    "blendFuncSource blendFuncDestination textureFileName"
).split()

INTEGER_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}


def _colour(prefix, rgba, variance=(0, 0, 0, 0)):
    names = ("Red", "Green", "Blue", "Alpha")
    out = {f"{prefix}Color{n}": v for n, v in zip(names, rgba)}
    out.update({f"{prefix}ColorVariance{n}": v for n, v in zip(names, variance)})
    return out


# The haze's and the steam's puffs fall off flatter than a glow, so that a
# few of them, somewhat smaller, spread as much haze as many large faint
# ones: what a frame blends is the sum of its particles' quads.
SMOKE_PROFILE = 0.7
STEAM_PROFILE = 0.8

EFFECTS = {
    # Drifting haze over the street and the case board.
    "Smoke.plist": dict(
        texture="particle_smoke.png", maxParticles=16, particleLifespan=6.0, particleLifespanVariance=1.5,
        duration=ENDLESS, sourcePositionVariancex=420.0, sourcePositionVariancey=260.0,
        angle=90.0, angleVariance=40.0, speed=14.0, speedVariance=6.0, gravityx=6.0,
        startParticleSize=130.0, startParticleSizeVariance=40.0, finishParticleSize=200.0,
        rotationStart=0.0, rotationStartVariance=180.0, rotationEnd=40.0, rotationEndVariance=40.0,
        start=(0.62, 0.68, 0.8, 0.15), finish=(0.55, 0.6, 0.72, 0.0), blend=NORMAL,
    ),
    # Steam curling up from the drain by the gangster's feet.
    "smoke2.plist": dict(
        texture="particle_steam.png", maxParticles=16, particleLifespan=3.0, particleLifespanVariance=0.8,
        duration=ENDLESS, sourcePositionVariancex=30.0, sourcePositionVariancey=6.0,
        angle=90.0, angleVariance=14.0, speed=40.0, speedVariance=12.0, gravityx=8.0,
        startParticleSize=34.0, startParticleSizeVariance=10.0, finishParticleSize=110.0,
        finishParticleSizeVariance=24.0, rotationStartVariance=180.0, rotationEnd=90.0,
        start=(0.8, 0.8, 0.84, 0.4), finish=(0.7, 0.72, 0.8, 0.0), blend=NORMAL,
    ),
    # Rain from the whole top edge, slanting a little to the left. The drops
    # all lean the same 10 degrees, so the lean is drawn into the texture and
    # the quads stay upright: a turned quad costs a renderer without a GPU a
    # turned copy of its picture, every drop, every frame.
    "Rain.plist": dict(
        texture="particle_rain.png", maxParticles=260, particleLifespan=1.3, particleLifespanVariance=0.2,
        duration=ENDLESS, sourcePositionVariancex=560.0, sourcePositionVariancey=0.0,
        angle=260.0, angleVariance=2.0, speed=640.0, speedVariance=90.0, gravityy=-200.0,
        startParticleSize=26.0, startParticleSizeVariance=8.0, finishParticleSize=26.0,
        start=(0.72, 0.8, 0.92, 0.55), start_var=(0, 0, 0, 0.2), finish=(0.72, 0.8, 0.92, 0.4), blend=NORMAL,
    ),
    # The warm flicker at the gun's muzzle.
    "small_light.plist": dict(
        texture="particle_light.png", maxParticles=30, particleLifespan=0.6, particleLifespanVariance=0.2,
        duration=ENDLESS, sourcePositionVariancex=3.0, sourcePositionVariancey=3.0,
        angle=0.0, angleVariance=30.0, speed=30.0, speedVariance=10.0,
        startParticleSize=40.0, startParticleSizeVariance=10.0, finishParticleSize=10.0,
        start=(1.0, 0.8, 0.45, 0.8), start_var=(0, 0.1, 0.1, 0.1), finish=(1.0, 0.5, 0.2, 0.0), blend=ADDITIVE,
    ),
    # A short gold burst where a hidden object was found; it ends by itself.
    "Right_click.plist": dict(
        texture="particle_spark.png", maxParticles=60, particleLifespan=0.5, particleLifespanVariance=0.15,
        duration=0.2, sourcePositionVariancex=6.0, sourcePositionVariancey=6.0,
        angle=90.0, angleVariance=180.0, speed=170.0, speedVariance=60.0, gravityy=-160.0,
        startParticleSize=26.0, startParticleSizeVariance=8.0, finishParticleSize=6.0,
        rotationStartVariance=180.0, rotationEnd=180.0,
        start=(1.0, 0.86, 0.4, 1.0), start_var=(0, 0.1, 0.2, 0), finish=(1.0, 0.6, 0.2, 0.0), blend=ADDITIVE,
    ),
    # A ring of sparks circling the hinted object while it swells and shrinks
    # back (1 s); then the last sparks fade out as they die, 1.5 s at most.
    "hideen_obj_hint_partical.plist": dict(
        texture="particle_hint.png", maxParticles=48, particleLifespan=1.2, particleLifespanVariance=0.3,
        duration=HINT_SWELL_SECONDS, emitterType=1, maxRadius=54.0, maxRadiusVariance=6.0, minRadius=8.0,
        rotatePerSecond=200.0, rotatePerSecondVariance=30.0, angle=0.0, angleVariance=360.0,
        startParticleSize=24.0, startParticleSizeVariance=6.0, finishParticleSize=10.0,
        start=(1.0, 0.92, 0.55, 1.0), finish=(1.0, 0.7, 0.3, 0.0), blend=ADDITIVE,
    ),
}


def plist_dict(effect):
    effect = dict(effect)
    values = {k: 0.0 for k in KEYS}
    values.update(_colour("start", effect.pop("start"), effect.pop("start_var", (0, 0, 0, 0))))
    values.update(_colour("finish", effect.pop("finish"), effect.pop("finish_var", (0, 0, 0, 0))))
    values["blendFuncSource"], values["blendFuncDestination"] = effect.pop("blend")
    values["textureFileName"] = effect.pop("texture")
    values.update(effect)
    return {k: int(v) if k in INTEGER_KEYS else (float(v) if k != "textureFileName" else v) for k, v in values.items()}


def textures():
    side = 64
    smoke = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    smoke.putalpha(radial_mask((side, side), SMOKE_PROFILE))
    light = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    light.putalpha(radial_mask((side, side), 2.2))
    rain = Image.new("RGBA", (32, 32), (255, 255, 255, 0))
    d = ImageDraw.Draw(rain)
    for y in range(32):
        d.point((16, y), fill=(255, 255, 255, 60 + y * 6))
        d.point((15, y), fill=(255, 255, 255, 20 + y * 2))
    # Leant 10 degrees anticlockwise, as a quad turned by -10 showed it: turned
    # at four times the size, then brought back down.
    rain = rain.resize((128, 128), Image.NEAREST).rotate(10, resample=Image.BICUBIC).resize((32, 32), Image.BOX)
    spark = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    spark.putalpha(radial_mask((side, side), 3.0))
    d = ImageDraw.Draw(spark)
    c = side // 2
    d.line([(c, 4), (c, side - 4)], fill=(255, 255, 255, 220), width=2)
    d.line([(4, c), (side - 4, c)], fill=(255, 255, 255, 220), width=2)
    steam = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    steam.putalpha(radial_mask((side, side), STEAM_PROFILE).point(lambda v: v // 2))
    hint = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    hint.putalpha(radial_mask((side, side), 4.0))
    d = ImageDraw.Draw(hint)
    for a, b in (((c, 2), (c, side - 2)), ((2, c), (side - 2, c)), ((12, 12), (side - 12, side - 12)), ((12, side - 12), (side - 12, 12))):
        d.line([a, b], fill=(255, 255, 255, 200), width=2)
    return {
        "particle_smoke.png": smoke,
        "particle_steam.png": steam,
        "particle_hint.png": hint,
        "particle_light.png": light,
        "particle_rain.png": rain,
        "particle_spark.png": spark,
    }


def write_particles(out):
    for name, img in textures().items():
        save_png(img, os.path.join(out, name))
    for name, effect in EFFECTS.items():
        data = plistlib.dumps(plist_dict(effect), fmt=plistlib.FMT_XML, sort_keys=True)
        tmp = os.path.join(out, ".tmp-" + name)
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, os.path.join(out, name))
