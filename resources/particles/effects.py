# Every particle description the game loads, written out as XML property lists by
# tools/assets/particles.py. Keys and their meaning: README.md beside this file.
# Textures are the SVGs in textures/, rendered to PNGs of the same name.
#
# Where each is used decides its shape: bursts that the code restarts have a finite duration;
# effects that run while a tool is held, or for the life of a screen, emit for ever (-1).

CONFETTI_COLOURS = {"startColor": [0.6, 0.55, 0.55, 1.0], "startColorVar": [0.4, 0.45, 0.45, 0.0]}

EFFECTS = {
    # The success burst of every step and pick: confetti thrown up, tumbling down.
    "success.plist": {
        "maxParticles": 90, "rate": 600.0, "duration": 0.15,
        "life": 1.5, "lifeVar": 0.4,
        "angle": 90.0, "angleVar": 50.0, "speed": 430.0, "speedVar": 120.0,
        "gravity": [0.0, -550.0], "positionVar": [10.0, 10.0],
        "texture": "particle_confetti.png",
        "startSize": 22.0, "startSizeVar": 6.0, "endSize": 16.0,
        "startSpinVar": 180.0, "endSpinVar": 720.0,
        **CONFETTI_COLOURS, "endColor": [1.0, 1.0, 1.0, 0.0],
    },
    # Level complete, placed at y 1200 above the top edge: confetti raining into view across
    # the whole width, for 2.5 s.
    "ToolComplete3.plist": {
        "maxParticles": 240, "rate": 90.0, "duration": 2.5,
        "life": 4.4, "lifeVar": 0.6,
        "angle": 270.0, "angleVar": 20.0, "speed": 180.0, "speedVar": 60.0,
        "gravity": [0.0, -60.0], "positionVar": [420.0, 20.0],
        "tangentialAccelVar": 40.0,
        "texture": "particle_confetti.png",
        "startSize": 26.0, "startSizeVar": 6.0, "endSize": 22.0,
        "startSpinVar": 360.0, "endSpinVar": 900.0,
        **CONFETTI_COLOURS, "endColor": [1.0, 1.0, 1.0, 0.6],
    },
    # Its partner: glowing golden stars drifting down more slowly behind the confetti.
    "ToolComplete3_2.plist": {
        "maxParticles": 130, "rate": 45.0, "duration": 2.5,
        "life": 5.4, "lifeVar": 0.8,
        "angle": 270.0, "angleVar": 10.0, "speed": 120.0, "speedVar": 40.0,
        "gravity": [0.0, -40.0], "positionVar": [420.0, 20.0],
        "texture": "particle_star.png",
        "startSize": 36.0, "startSizeVar": 12.0, "endSize": 22.0,
        "startSpinVar": 180.0, "endSpinVar": 360.0,
        "startColor": [1.0, 0.85, 0.3, 1.0], "startColorVar": [0.0, 0.15, 0.3, 0.0],
        "endColor": [1.0, 0.6, 0.9, 0.4],
        "blendSrc": "one", "blendDst": "one",
    },
    # A soft wisp of smoke rising from the bottom of the screen for as long as it lives.
    "SmokeParticle.plist": {
        "maxParticles": 30, "rate": 6.0, "duration": -1.0,
        "life": 3.0, "lifeVar": 0.8,
        "angle": 90.0, "angleVar": 15.0, "speed": 40.0, "speedVar": 15.0,
        "gravity": [8.0, 10.0], "positionVar": [20.0, 4.0],
        "texture": "particle_smoke.png",
        "startSize": 30.0, "startSizeVar": 10.0, "endSize": 90.0, "endSizeVar": 20.0,
        "startSpinVar": 90.0, "endSpinVar": 90.0,
        "startColor": [0.92, 0.92, 0.95, 0.45], "endColor": [0.95, 0.95, 1.0, 0.0],
    },
    # Snipped beard hair tumbling down under the scissors and the shaver; it follows the tool,
    # and hairs already falling stay where they were cut.
    "ElectricShaversFallBread.plist": {
        "maxParticles": 60, "rate": 25.0, "duration": -1.0,
        "life": 1.6, "lifeVar": 0.4,
        "angle": 270.0, "angleVar": 35.0, "speed": 60.0, "speedVar": 30.0,
        "gravity": [0.0, -500.0], "positionVar": [25.0, 8.0],
        "texture": "particle_hair.png",
        "startSize": 12.0, "startSizeVar": 3.0, "endSize": 11.0,
        "startSpinVar": 180.0, "endSpinVar": 540.0,
        "startColor": [0.54, 0.35, 0.18, 1.0], "startColorVar": [0.08, 0.05, 0.04, 0.0],
        "endColor": [0.54, 0.35, 0.18, 0.0],
    },
    # The shower jet: drops sprayed downwards (the code turns the system 20 degrees) while the
    # shower is held.
    "showerWater.plist": {
        "maxParticles": 200, "rate": 160.0, "duration": -1.0,
        "life": 0.55, "lifeVar": 0.15,
        "angle": 270.0, "angleVar": 12.0, "speed": 420.0, "speedVar": 60.0,
        "gravity": [0.0, -600.0], "positionVar": [14.0, 4.0],
        "texture": "particle_drop.png",
        "startSize": 12.0, "startSizeVar": 4.0, "endSize": 8.0,
        "startColor": [0.55, 0.8, 1.0, 0.9], "startColorVar": [0.1, 0.1, 0.0, 0.1],
        "endColor": [0.7, 0.9, 1.0, 0.2],
    },
    # Body powder: soft white clouds puffing out and settling where the puff is moved.
    "Powder.plist": {
        "maxParticles": 80, "rate": 40.0, "duration": -1.0,
        "life": 1.2, "lifeVar": 0.4,
        "angle": 270.0, "angleVar": 60.0, "speed": 60.0, "speedVar": 30.0,
        "gravity": [0.0, -40.0], "positionVar": [20.0, 10.0],
        "texture": "particle_smoke.png",
        "startSize": 20.0, "startSizeVar": 8.0, "endSize": 60.0, "endSizeVar": 15.0,
        "startSpinVar": 90.0, "endSpinVar": 90.0,
        "startColor": [1.0, 1.0, 1.0, 0.7], "startColorVar": [0.0, 0.05, 0.05, 0.1],
        "endColor": [1.0, 0.97, 0.95, 0.0],
    },
    # The sleeping character's "z z z", floating up and to the right, growing as they fade.
    "sleepingZZZ.plist": {
        "maxParticles": 6, "rate": 1.2, "duration": -1.0,
        "life": 2.6, "lifeVar": 0.3,
        "angle": 65.0, "angleVar": 10.0, "speed": 45.0, "speedVar": 8.0,
        "gravity": [6.0, 0.0], "positionVar": [4.0, 4.0],
        "texture": "particle_z.png",
        "startSize": 22.0, "startSizeVar": 4.0, "endSize": 52.0, "endSizeVar": 6.0,
        "startSpin": -10.0, "startSpinVar": 8.0, "endSpin": 12.0, "endSpinVar": 8.0,
        "startColor": [0.85, 0.92, 1.0, 1.0], "endColor": [0.85, 0.92, 1.0, 0.0],
    },
    # Cool air blowing down from the air conditioner near the top of the room.
    "SV_ACParticle.plist": {
        "maxParticles": 60, "rate": 22.0, "duration": -1.0,
        "life": 1.8, "lifeVar": 0.4,
        "angle": 270.0, "angleVar": 25.0, "speed": 90.0, "speedVar": 25.0,
        "gravity": [0.0, -10.0], "positionVar": [90.0, 4.0],
        "texture": "particle_dot.png",
        "startSize": 14.0, "startSizeVar": 4.0, "endSize": 40.0, "endSizeVar": 10.0,
        "startColor": [0.75, 0.92, 1.0, 0.55], "endColor": [0.85, 0.97, 1.0, 0.0],
    },
    # One puff of fine mist from the spray can's nozzle, up and to the left.
    "spray.plist": {
        "maxParticles": 70, "rate": 120.0, "duration": 0.5,
        "life": 0.9, "lifeVar": 0.3,
        "angle": 150.0, "angleVar": 18.0, "speed": 170.0, "speedVar": 50.0,
        "gravity": [0.0, -30.0], "positionVar": [3.0, 3.0],
        "texture": "particle_dot.png",
        "startSize": 10.0, "startSizeVar": 4.0, "endSize": 36.0, "endSizeVar": 10.0,
        "startColor": [0.85, 0.95, 1.0, 0.7], "endColor": [1.0, 1.0, 1.0, 0.0],
    },
    # Foam squirting from the shaving-cream can held in the hand, while it is held.
    "ShavingCream.plist": {
        "maxParticles": 60, "rate": 30.0, "duration": -1.0,
        "life": 0.7, "lifeVar": 0.2,
        "angle": 250.0, "angleVar": 15.0, "speed": 140.0, "speedVar": 30.0,
        "gravity": [0.0, -350.0], "positionVar": [4.0, 4.0],
        "texture": "particle_smoke.png",
        "startSize": 18.0, "startSizeVar": 5.0, "endSize": 38.0, "endSizeVar": 8.0,
        "startSpinVar": 90.0, "endSpinVar": 90.0,
        "startColor": [1.0, 1.0, 1.0, 1.0], "startColorVar": [0.0, 0.0, 0.03, 0.0],
        "endColor": [0.97, 0.98, 1.0, 0.3],
    },
    # Water splashing up behind a sailing boat; drops left behind make its wake.
    "Splash.plist": {
        "maxParticles": 50, "rate": 30.0, "duration": -1.0,
        "life": 0.8, "lifeVar": 0.2,
        "angle": 110.0, "angleVar": 25.0, "speed": 130.0, "speedVar": 30.0,
        "gravity": [0.0, -350.0], "positionVar": [20.0, 4.0],
        "texture": "particle_dot.png",
        "startSize": 15.0, "startSizeVar": 5.0, "endSize": 8.0,
        "startColor": [0.85, 0.95, 1.0, 0.95], "endColor": [0.7, 0.9, 1.0, 0.0],
    },
}
