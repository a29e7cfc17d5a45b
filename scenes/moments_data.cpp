/*
 * Fills a MomentsData from the data file, one value at a time by its dotted key, giving the lowest
 * and highest value wanted along with each number. The tuning comes from under "moments" and the
 * three texts from under "texts".
 */
#include "scenes/moments_data.hpp"

#include "scenes/data.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

MomentsData LoadMoments(const DataFile& file) {
    MomentsData moments;
    MomentsData::Flight& flight = moments.flight;
    flight.burstSeconds = file.Number("moments.rewardFlight.burstSeconds", 0.0f, 2.0f);
    flight.burstRadius = file.Number("moments.rewardFlight.burstRadius", 0.0f, 500.0f);
    flight.flightSeconds = file.Number("moments.rewardFlight.flightSeconds", 0.05f, 3.0f);
    flight.stagger = file.Number("moments.rewardFlight.stagger", 0.0f, 0.5f);
    flight.pieces = file.Integer("moments.rewardFlight.pieces", 1, 20);
    flight.tickSeconds = file.Number("moments.rewardFlight.tickSeconds", 0.0f, 3.0f);
    // The index is cast to DebuffKind and its Name becomes part of the key, so the array keeps the
    // enum's order and a changed name needs the same change in the data file.
    for (std::size_t i = 0; i < moments.debuffs.size(); ++i) {
        const std::string at = "moments.debuffParticles." + std::string(Name(static_cast<DebuffKind>(i)));
        moments.debuffs[i] = {file.Number(at + ".rate", 0.5f, 30.0f), file.Number(at + ".seconds", 0.1f, 5.0f)};
    }
    moments.lowHealthThreshold = file.Number("moments.lowHealth.threshold", 0.01f, 0.9f);
    moments.heartbeatSeconds = file.Number("moments.lowHealth.beatSeconds", 0.4f, 3.0f);
    moments.toastSeconds = file.Number("moments.toastSeconds", 0.5f, 10.0f);
    moments.nextLand = file.Text("texts.nextLand");
    moments.distanceRecord = file.Text("texts.distanceRecord");
    moments.stageRecord = file.Text("texts.stageRecord");
    return moments;
}

}  // namespace emberpath::scenes
