// The 38 places on the beard where both beard levels lay foam: the cleaning level's soap and
// the shaving level's cream. Spot 1 first.
#pragma once
#include <array>

#include "engine/Math.h"

inline constexpr int BEARD_FOAM_SPOT_COUNT = 38;

inline constexpr std::array<engine::Vec2, BEARD_FOAM_SPOT_COUNT> BEARD_FOAM_SPOTS{{
    {300.14f, 722.65f}, {351.05f, 721.66f}, {394.98f, 716.66f}, {439.91f, 725.65f}, {484.83f, 724.65f},
    {522.77f, 690.71f}, {525.77f, 634.8f},  {519.78f, 586.88f}, {457.88f, 587.88f}, {476.85f, 554.93f},
    {514.78f, 526.98f}, {494.82f, 590.87f}, {506.8f, 479.05f},  {466.86f, 497.02f}, {438.91f, 466.08f},
    {478.84f, 435.13f}, {466.86f, 387.2f},  {423.93f, 416.16f}, {428.93f, 358.25f}, {379.01f, 359.25f},
    {378.01f, 405.18f}, {388.99f, 458.09f}, {335.08f, 368.24f}, {308.12f, 399.19f}, {334.08f, 443.11f},
    {332.08f, 480.05f}, {287.16f, 443.11f}, {261.2f, 479.05f},  {297.14f, 510},     {336.08f, 550.94f},
    {335.08f, 583.88f}, {252.22f, 529.97f}, {286.16f, 565.91f}, {258.21f, 594.86f}, {294.15f, 586.88f},
    {254.21f, 637.79f}, {259.2f, 695.7f},   {312.12f, 727.65f},
}};
